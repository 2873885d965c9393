// velisto-fix's option sets: each preset, and every rule by family.
#include <sstream>

#include "fix/FixPresets.h"
#include "fix/FixRuleCodes.h"
#include "golden/OptionSets.h"

namespace velisto::golden {
namespace {

// First and Last are both included, and Extra rules run after the whole range.
struct RuleFamily {
  const char* Id;
  int First, Last;                 // codes, each run with its defaults
  bool BothWays;                   // each also run with Param1=1
  std::vector<const char*> Extra;  // rules with values of their own
};

const std::vector<RuleFamily>& RuleFamilies() {
  static const std::vector<RuleFamily> families = {
      {"fix-layout", 101, 121, false, {"111,Param1=7,Param2=2", "120,Param1=5", "120,Param1=40"}},
      {"fix-punctuation-rules", 131, 145, true, {}},
      {"fix-quotes", 150, 169, false, {}},
      {"fix-script", 170, 173, false, {}},
      {"fix-letters", 174, 180, false, {}},
      {"fix-text-rules",
       181,
       189,
       false,
       {"181,Text1=之|不,Text2=的|没,Separator=|", "181,Text1=abc,Text2=X,Param3=1,Separator=0xFF",
        "182,Text1=「,Text2=【删】,Text3=」", "182,Text1=<,Text2=,Text3=>", "183,Text1=》",
        "184,Text1=《", "187,Text1=标题,Text2=<hr/>,Text3=<p>完</p>", "188,Param1=3",
        "189,Param1=2"}},
  };
  return families;
}

// Gives one rule per line of the preset and drops empty lines; a last line without a break still
// counts.
std::vector<std::string> PresetRules(const FixPreset& preset) {
  std::vector<std::string> rules;
  std::istringstream lines(preset.Rules);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) rules.push_back(line);
  return rules;
}

}  // namespace

std::vector<OptionSet> FixSets() {
  std::vector<OptionSet> sets;
  // Collects the rules of all presets in FixPresets' order. Its label is fixed text and does not
  // follow a change to the presets.
  FixRun all{"tidy, compact, punctuation", {}};
  for (const FixPreset& preset : FixPresets()) {
    const std::vector<std::string> rules = PresetRules(preset);
    all.Rules.insert(all.Rules.end(), rules.begin(), rules.end());
    sets.push_back({std::string("fix-") + preset.Name,
                    Tool::Fix,
                    {},
                    kEverySlice,
                    {{preset.Name, rules}},
                    std::string("the preset ") + preset.Name});
  }
  // Has to come after the loop, as all is copied here and is complete only then.
  sets.push_back(
      {"fix-presets", Tool::Fix, {}, kEverySlice, {all}, "the presets one after another"});

  for (const RuleFamily& family : RuleFamilies()) {
    OptionSet set{family.Id, Tool::Fix, {}, kEverySlice, {}, ""};
    for (int code = family.First; code <= family.Last; ++code) {
      // A range may have gaps: a code without an operation gets no run, and its neighbours are
      // unaffected.
      if (!FindRuleOperation(code)) continue;
      const std::string rule = std::to_string(code);
      set.FixRuns.push_back({rule, {rule}});
      // For 131 this gives two runs, labelled "131" and "131,Param1=1". They are separate runs, so
      // neither works on the other's result.
      if (family.BothWays) set.FixRuns.push_back({rule + ",Param1=1", {rule + ",Param1=1"}});
    }
    // The rule's full text is also its label, so runs of one code with different values stay
    // distinguishable.
    for (const char* rule : family.Extra) set.FixRuns.push_back({rule, {rule}});
    set.Meaning = "rules " + std::to_string(family.First) + " to " + std::to_string(family.Last) +
                  " one by one";
    sets.push_back(std::move(set));
  }
  return sets;
}

}  // namespace velisto::golden
