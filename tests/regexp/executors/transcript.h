// Every operation family run over one text, its results written out line by
// line, so that a run on the breadth-first machine and a run on whichever
// executors the engine chooses can be compared and the first difference
// shown. Shared by the differential test and the fuzz target.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Regexp/regexp.h"

namespace regexp::testing {

// Results of: the single search from every position (some 32 spread
// over a long text, and its end) with 0, 2 and all
// positions asked for (string and byte text); the match test; every find,
// find-all (all matches, and a limit of 2), replace, split and match-range form.
std::vector<std::string> Transcript(const Regexp& re, std::string_view text, std::string_view tmpl);

// The first form and limit (all, 0 to 3) for which the match range, over
// the string or the byte list, with or without groups, reports other matches
// than the find-all index operations, or views that do not agree with its
// positions; "" when none.
std::string FirstRangeDifference(const Regexp& re, std::string_view text);

// Runs the transcript with the machine forced and with the automatic choice;
// returns the first line that differs, with both versions, or the first
// range difference in either run, or "" when none. Leaves the switch as it
// found it.
std::string FirstExecutorDifference(const Regexp& re, std::string_view text, std::string_view tmpl);

}  // namespace regexp::testing
