// Qt adapter: the clipboard.
//
// Implements SetClipboardPatch and ClipboardPatch. Patch text goes out as
// text/plain and as application/x-varnotek-patch, so that another editor
// and a text editor both take it; it comes back by the patch type first.
//
// Differs from Win32: the text is UTF-8 there where Windows' CF_TEXT is the
// ANSI code page; a patch is ASCII, so both carry it alike.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include "platform/Window.h"

namespace {

constexpr char kPatchType[] = "application/x-varnotek-patch";

}  // namespace

void SetClipboardPatch(WindowHandle, const std::string& text) {
  const QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
  auto* data = new QMimeData;
  data->setData(kPatchType, bytes);
  data->setText(QString::fromUtf8(bytes));
  QApplication::clipboard()->setMimeData(data);  // the clipboard owns it
}

std::string ClipboardPatch(WindowHandle) {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  if (data == nullptr) return {};
  if (data->hasFormat(kPatchType)) return data->data(kPatchType).toStdString();
  return data->hasText() ? data->text().toStdString() : std::string{};
}
