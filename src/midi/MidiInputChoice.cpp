/*
 * Converts a MidiInputChoice to and from its text form: "all", "none", or names joined by commas
 * with each comma and backslash inside a name preceded by a backslash. The parser reads that
 * escaping back, so a choice whose names are all non-empty comes back from its own text unchanged.
 */
#include "midi/MidiInputs.h"

namespace {

constexpr char kEvery[] = "all";
constexpr char kNone[] = "none";
constexpr char kSeparator = ',';
constexpr char kEscape = '\\';

}  // namespace

std::string MidiInputChoiceText(const MidiInputChoice& choice) {
  if (choice.every) return kEvery;
  if (choice.names.empty()) return kNone;
  // A lone input named like a word of the choice is told apart by an escape.
  std::string text = choice.names.size() == 1 && (choice.names[0] == kEvery || choice.names[0] == kNone) ? "\\" : "";
  for (const std::string& name : choice.names) {
    // Comparing addresses puts the separator before every name but the first; {"a,b", "c"} becomes
    // "a\,b,c".
    if (&name != &choice.names[0]) text += kSeparator;
    for (const char c : name) {
      if (c == kSeparator || c == kEscape) text += kEscape;
      text += c;
    }
  }
  return text;
}

bool ParseMidiInputChoice(const std::string& text, MidiInputChoice& choice) {
  if (text == kEvery || text == kNone) {
    choice = {.every = text == kEvery, .names = {}};
    return true;
  }
  // Starts with one empty name so the first character has somewhere to go.
  MidiInputChoice parsed{.every = false, .names = {""}};
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] == kSeparator) {
      // A comma with nothing before it, as in ",a" or "a,,b", would make an empty name.
      if (parsed.names.back().empty()) return false;
      parsed.names.emplace_back();
    } else if (text[at] == kEscape) {
      if (++at == text.size()) return false;
      parsed.names.back() += text[at];
    } else {
      parsed.names.back() += text[at];
    }
  }
  // Catches an empty text and a trailing comma alike.
  if (parsed.names.back().empty()) return false;
  choice = std::move(parsed);
  return true;
}
