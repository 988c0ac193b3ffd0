// Qt adapter: message boxes.
//
// Implements ShowMessageBox as a modal QMessageBox with the icon of the
// style (error, warning, information or none), owned by the owner's
// top-level window when there is one; the keyboard focus returns to where
// it was when the box closes. An OK box has one OK button; a Yes/No/Cancel
// box asks the save question with "&Save", "&Discard" and "Cancel", Escape
// and the close box answering Cancel.
//
// Differs from Win32: the default caption is Win32's own, "Error", so boxes
// read the same on both platforms. Texts are the system's bytes decoded as
// the locale does (file names among them); a word too long for the screen,
// such as a deep path, is given places to break, as Win32's box breaks it.
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include "platform/qt/QtWindowTypes.h"

namespace {

// Longer runs without white space get a zero-width space after every this
// many characters, where the label may wrap them.
constexpr int kLongestUnbrokenRun = 60;

QMessageBox::Icon IconOf(uint32_t style) {
  switch (style & 0xF0) {
    case kMbIconError: return QMessageBox::Critical;
    case kMbIconWarning: return QMessageBox::Warning;
    case kMbIconInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

QString Breakable(const QString& text) {
  QString broken;
  int run = 0;
  for (const QChar c : text) {
    run = c.isSpace() ? 0 : run + 1;
    broken += c;
    if (run == kLongestUnbrokenRun) {
      broken += QChar(0x200B);
      run = 0;
    }
  }
  return broken;
}

int32_t AskToSave(QMessageBox& box) {
  QPushButton* save = box.addButton("&Save", QMessageBox::AcceptRole);
  QPushButton* discard = box.addButton("&Discard", QMessageBox::DestructiveRole);
  QPushButton* cancel = box.addButton("Cancel", QMessageBox::RejectRole);
  box.setDefaultButton(save);
  box.setEscapeButton(cancel);
  box.exec();
  if (box.clickedButton() == save) return kIdYes;
  if (box.clickedButton() == discard) return kIdNo;
  return kIdCancel;
}

}  // namespace

int32_t ShowMessageBox(WindowHandle owner, const char* text, const char* caption, uint32_t style) {
  QWidget* parent = owner != nullptr ? AsWidget(owner)->window() : nullptr;
  QMessageBox box(IconOf(style), QString::fromLocal8Bit(caption != nullptr ? caption : "Error"),
                  Breakable(QString::fromLocal8Bit(text)), QMessageBox::NoButton, parent);
  // As on Win32, the focus goes back where it was when the box closes.
  QPointer<QWidget> focus = QApplication::focusWidget();
  int32_t answer = kIdOk;
  if ((style & 0x0F) == kMbYesNoCancel) {
    answer = AskToSave(box);
  } else {
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
  }
  if (focus != nullptr) {
    focus->activateWindow();
    focus->setFocus(Qt::OtherFocusReason);
  }
  return answer;
}
