#pragma once

#include <span>
#include <string>
#include <string_view>

namespace velisto {

// The name of names nearest to wanted (fewest letters to add, drop or change,
// letter case apart; the first of equals), or "" when none is near: when
// more than half of the longer name would have to change.
std::string_view NearestName(std::string_view wanted, std::span<const std::string_view> names);

// "; did you mean 'NAME'?" with the nearest name, or "" when there is none.
std::string DidYouMean(std::string_view wanted, std::span<const std::string_view> names);

}  // namespace velisto
