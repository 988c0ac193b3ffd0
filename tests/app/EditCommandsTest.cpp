// The editing commands through real keys on the main window: undo and redo,
// the clipboard, Delete and F1; and the tips that explain the panel.
#include <QClipboard>
#include <QMimeData>
#include <QPlainTextEdit>

#include "GuiTestSupport.h"
#include "file/PatchFile.h"

namespace {

// Where a user's key goes: the widget with the focus, the client area by default.
void Keys(MainWindow& main, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* focus = QApplication::focusWidget();
  QTest::keyClick(focus != nullptr ? focus : Surface(main), key, modifiers);
  QApplication::processEvents();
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
    QVERIFY(!MenuItem(main, kCommandUndo)->isEnabled());
    Command(main, ModuleCommand(ModuleTypeId::kSEQ));
    const std::string oneModule = PatchText(*main.area);
    QVERIFY(MenuItem(main, kCommandUndo)->isEnabled());
    Keys(main, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    QVERIFY(copied->hasFormat("application/x-varnotek-patch") && copied->text().startsWith("FILETYPE PCH"));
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
    QVERIFY(MenuItem(main, kCommandRedo)->isEnabled());
    Keys(main, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(PatchText(*main.area), twoModules);
    Keys(main, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(main.area->GetSelectedType(), ModuleTypeId::kNoModule);
    QVERIFY(!MenuItem(main, kCommandRedo)->isEnabled());

    // A text that is no patch pastes nothing.
    QApplication::clipboard()->setText("a shopping list");
    Keys(main, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(main.area->GetSelectedType(), ModuleTypeId::kNoModule);
    // A new patch has nothing to undo, and says so.
    main.ForgetHistory();
    QVERIFY(!MenuItem(main, kCommandUndo)->isEnabled());
  }

  void f1OpensHelp() {
    MainWindow& main = Editor();
    Keys(main, Qt::Key_F1);
    QCOMPARE(WindowsTitled("Varnotek Help").size(), qsizetype(1));
    QWidget* help = WindowsTitled("Varnotek Help")[0];
    // A kind's part: its controllers with their range and units, its inputs, its outputs.
    QVERIFY(help->findChild<QPlainTextEdit*>()->toPlainText().contains(
        "  Controllers (-32768 .. 32767; a unit where the tip shows one): Frequency (Hz), DEPTH (dB), PW\n"
        "  Inputs: FM1, FM2, PWM, SyncIn\n  Outputs: OUTPUT, SyncOut\n"));
    help->close();
  }

  // The module buttons name their kind; the ports their label; a caption
  // its range and the value in its unit.
  void tipsExplainThePanel() {
    MainWindow& main = FreshEditor("OSC:0:0");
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
