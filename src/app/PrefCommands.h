#pragma once
// Play-script commands on the saved-game stores:
//
//   set pref    plain|protected TYPE KEY VALUE
//   expect pref plain|protected TYPE KEY VALUE
//   print pref  plain|protected TYPE KEY
//
// TYPE is int, float or string for the plain store, and int, float, string, bool, long,
// vector or quaternion for the protected store. VALUE is one word (the script reader
// decides how a string with blanks is quoted), except that a vector takes three words
// (x y z) and a quaternion four (x y z w). A bool is true, false, 1 or 0.
//
// A key that was never written reads as the store's plain default (0, "", false, the zero
// vector, the identity rotation). Floats match within a relative 1e-5, since a value the
// game worked out rarely equals a typed-in decimal to the last bit.
#include <span>
#include <string>

namespace app {

struct PrefCommandResult {
    bool ok = false;
    // For print, the value ("plain int IeWrn = 1"); when !ok, what went wrong.
    std::string text;
};

// words is the whole command split into words, starting with "set", "expect" or "print".
PrefCommandResult SetPref(std::span<const std::string> words);
PrefCommandResult ExpectPref(std::span<const std::string> words);
PrefCommandResult PrintPref(std::span<const std::string> words);
// Picks one of the three by words[0].
PrefCommandResult RunPrefCommand(std::span<const std::string> words);

} // namespace app
