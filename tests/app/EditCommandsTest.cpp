// The editing commands through real keys on the main window: undo and redo,
// the clipboard, Delete and F1; and the tips that explain the panel.
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>

#include "GuiTestSupport.h"
#include "file/PatchFile.h"

namespace {

bool Enabled(MainWindow& main, int32_t id) {
  for (QAction* action : Surface(main)->window()->findChildren<QAction*>())
    if (action->property("varnotekCommand").toInt() == id && action->menu() == nullptr) return action->isEnabled();
  return false;
}

// Where a user's key goes: the widget with the focus, the client area by default.
void Keys(MainWindow& main, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* focus = QApplication::focusWidget();
  QTest::keyClick(focus != nullptr ? focus : Surface(main), key, modifiers);
  QApplication::processEvents();
}

QWidget* HelpWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->isVisible() && widget->windowTitle() == "Varnotek Help") return widget;
  return nullptr;
}

}  // namespace

class EditCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { Editor(); }

  // Insert, copy, paste, delete, then back and forth through all of it.
  void keysEditAndUndo() {
    MainWindow& main = Editor();
    main.area->Clear();
    main.ForgetHistory();
    QVERIFY(!Enabled(main, kCommandUndo));
    Command(main, ModuleCommand(ModuleTypeId::kSEQ));
    const std::string oneModule = PatchText(*main.area);
    QVERIFY(Enabled(main, kCommandUndo));
    Keys(main, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    QVERIFY(copied->hasFormat("application/x-varnotek-patch"));
    QVERIFY(copied->text().startsWith("FILETYPE PCH"));
    for (int32_t step = 0; step < 4; ++step) Keys(main, Qt::Key_Right);
    Keys(main, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(main.area->GetSelectedType(), ModuleTypeId::kSEQ);
    const std::string twoModules = PatchText(*main.area);
    Keys(main, Qt::Key_Delete);
    QCOMPARE(main.area->GetSelectedType(), ModuleTypeId::kNoModule);

    Keys(main, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(PatchText(*main.area), twoModules);
    Keys(main, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(PatchText(*main.area), oneModule);
    QVERIFY(Enabled(main, kCommandRedo));
    Keys(main, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(PatchText(*main.area), twoModules);
    Keys(main, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(main.area->GetSelectedType(), ModuleTypeId::kNoModule);
    QVERIFY(!Enabled(main, kCommandRedo));

    // A text that is no patch pastes nothing.
    QApplication::clipboard()->setText("a shopping list");
    Keys(main, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(main.area->GetSelectedType(), ModuleTypeId::kNoModule);
  }

  void f1OpensHelp() {
    MainWindow& main = Editor();
    Keys(main, Qt::Key_F1);
    QWidget* help = HelpWindow();
    QVERIFY(help != nullptr);
    auto* text = help->findChild<QPlainTextEdit*>();
    QVERIFY(text != nullptr);
    QVERIFY(text->toPlainText().contains("FLA - Flanger and Chorus"));
    help->close();
  }

  // The module buttons name their kind; the ports their label; a caption
  // its range and the value in its unit.
  void tipsExplainThePanel() {
    MainWindow& main = Editor();
    main.area->Clear();
    Command(main, ModuleCommand(ModuleTypeId::kOSC));
    QCOMPARE(Widget(main.moduleButtons[ModuleTypeId::kOSC])->toolTip(), "OSC - Multifunction Oscilator");
    QCOMPARE(Widget(main.inputButtons[0])->toolTip(), "FM1");
    QCOMPARE(Widget(main.outputButtons[4])->toolTip(), "SyncOut");
    // Frequency 22000: Curve 1074 a frame, a cycle of 65536.
    QCOMPARE(Widget(main.captions[0])->toolTip(), "Range -32768 .. 32767; now 722.71 Hz");
    QCOMPARE(Widget(main.captions[3])->toolTip(), "Range -32768 .. 32767; now -0.0 dB");
  }
};

QTEST_MAIN(EditCommandsTest)
#include "EditCommandsTest.moc"
