#pragma once

#include <QFont>

namespace velisto {

// The dialogs' font: Tahoma 8 where it is installed, else the desktop's CJK
// font, so that the Chinese captions never fall back to boxes.
QFont DialogFont();

}  // namespace velisto
