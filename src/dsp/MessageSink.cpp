/*
 * Routes every user message to one installed handler, printing to stderr by default. While a
 * DistinctMessages scope is active, FirstTime drops any text already shown in that scope.
 */
#include "dsp/MessageSink.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

void PrintToStderr(void*, void*, const char* text, MessageIcon) { std::fprintf(stderr, "%s\n", text); }

MessageHandler currentHandler = PrintToStderr;
void* currentContext = nullptr;

bool distinctOnly = false;
std::vector<std::string> shownTexts;

// True when the text is to be shown, and remembers it.
bool FirstTime(const char* text) {
  if (!distinctOnly) return true;
  // A linear scan, so each new text costs one comparison per text already kept.
  for (const std::string& shown : shownTexts)
    if (shown == text) return false;
  shownTexts.emplace_back(text);
  return true;
}

}  // namespace

void SetMessageSink(MessageHandler handler, void* context) {
  currentHandler = handler ? handler : PrintToStderr;
  // The context is dropped with the default handler, which ignores it.
  currentContext = handler ? context : nullptr;
}

void ShowMessage(void* ownerWindow, const char* text, MessageIcon icon) {
  if (FirstTime(text)) currentHandler(currentContext, ownerWindow, text, icon);
}

DistinctMessages::DistinctMessages() {
  distinctOnly = true;
  // Cleared on entry and exit, so each scope starts with no texts remembered.
  shownTexts.clear();
}

DistinctMessages::~DistinctMessages() {
  distinctOnly = false;
  shownTexts.clear();
}
