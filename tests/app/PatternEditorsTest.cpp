// The SEQ and DRM edit windows on the real main window: opened with
// "Edit / Show", driven by their messages and by real clicks, and closed by
// everything that ends a module. The sequencer's step bars share their
// table with the panel's controller bar, which answers the same requests.
#include <QCheckBox>
#include <QScrollBar>

#include "dsp/DspMemory.h"
#include "dsp/Pools.h"
#include "editors/PatternEditors.h"

#include "GuiTestSupport.h"

namespace {

using namespace ModuleTypeId;

// A module of the type at (0, 0) of an empty patch, selected.
BlockModule& Place(ModuleType type) { return *FreshEditor(std::string(TypeName(type)) + ":0:0").area->ModuleAt(0, 0); }

int32_t StepWord(const BlockModule& module, int32_t i) { return module.dspBlock + BlockWord::kStep + i; }
int32_t Initial(int32_t step) { return step * 2047 - 16000; }  // the steps the sequencer's window opens on

}  // namespace

class PatternEditorsTest : public QObject {
  Q_OBJECT

  // Their windows stay open through the rows of the tests that follow.
  BlockModule* drum = nullptr;
  BlockModule* sequencer = nullptr;
  QCheckBox* StepBox(int32_t track, int32_t step) {
    return ControlWithId<QCheckBox>(drum->editWindow, 64 * track + step);
  }

 private slots:
  // First, on a fresh grid, so that the DRM takes block 0, which a wrong "no
  // block" test refuses. Any byte above 0 shows as set.
  void drumWindow() {
    drum = &Place(kDRM);
    for (int32_t i = 0; i < kDrumBankBytes; ++i) SetDrumByte(i, i == DrumByteOffset(0, 0, 2, 5) ? 7 : 0);
    Click(Widget(Editor().editShowButton));
    QCOMPARE(drum->dspBlock, 0);
    QCOMPARE(Widget(drum->editWindow)->window()->pos(), QPoint(64, 64));
    QCOMPARE(Widget(drum->editWindow)->size(), QSize(640 - 8, 400 - 27));
    QVERIFY(StepBox(2, 5)->isChecked() && !StepBox(2, 6)->isChecked());
    // A command from a control that is no step box ("Edit / Show") stores
    // nothing, not even in the byte that its id would name as a step.
    SetDrumByte(kEditShowId, 1);
    SendWindowMessage(drum->editWindow, kWmCommand, kEditShowId, Handle(Editor().editShowButton));
    QCOMPARE(GetDrumByte(kEditShowId), 1);
    SetDrumByte(kEditShowId, 0);
  }

  // Steps alternate between an upper and a lower line; a click stores 1 or 0 in bank 0.
  void drumSteps_data() { AddRows("drum-steps.txt"); }
  void drumSteps() {
    QFETCH(TableRow, row);
    const int32_t track = row.Int("track"), number = row.Int("step");
    QCheckBox* box = StepBox(track, number);
    QCOMPARE(box->geometry(), QRect(row.Int("x"), 32 + 64 * track + 16 * (number % 2), 16, 16));
    Click(box, QPoint(8, 8));
    QCOMPARE(DrumPattern[DrumByteOffset(0, 0, track, number)].load(), 1);
    Click(box, QPoint(8, 8));
    QCOMPARE(DrumPattern[DrumByteOffset(0, 0, track, number)].load(), 0);
  }

  // The window shows the block's steps. A stray buffer word, as a former
  // type may leave it, means nothing to a SEQ: its window opens.
  void sequencerWindow() {
    sequencer = &Place(kSEQ);
    for (int32_t i = 0; i < kSequencerSteps; ++i) DspMemory.Store(StepWord(*sequencer, i), Initial(i));
    DspMemory.Store(sequencer->dspBlock + BlockWord::kBufferNumber, 7);
    Click(Widget(Editor().editShowButton));
    QVERIFY(sequencer->editWindow != nullptr);
    QCOMPARE(Widget(sequencer->editWindow)->window()->pos(), QPoint(64, 64));
    QCOMPARE(Widget(sequencer->editWindow)->size(), QSize(424 - 8, 400 - 27));  // less the classic frame
    for (int32_t i = 0; i < kSequencerSteps; ++i) {
      auto* bar = ControlWithId<QScrollBar>(sequencer->editWindow, kFirstStepBarId + i);
      QCOMPARE(bar->geometry(), QRect(16, 16 + 20 * i, 320, 20));
      QCOMPARE(std::tuple(bar->minimum(), bar->value(), bar->maximum()), std::tuple(-32768, Initial(i), 32767));
      QCOMPARE(Widget(sequencer->editControls[i])->geometry(), QRect(336, 16 + 20 * i, 72, 20));
      QCOMPARE(Text(sequencer->editControls[i]), Shown(Initial(i)));
    }
    Editor().area->SetModuleAt(10, 0, kVCA);
    Editor().area->SetModuleAt(20, 0, kMID);
  }

  // Nothing is repainted, and no other step moves.
  void scrollBars_data() { AddRows("scroll-bars.txt"); }
  void scrollBars() {
    QFETCH(TableRow, row);
    MainWindow& main = Editor();
    const BlockModule& seq = *sequencer;
    const std::map<std::string, int32_t> panelColumns = {{"vca", 10}, {"seq", 0}, {"mid", 20}};
    const bool panel = panelColumns.count(row.Text("bar")) != 0;
    const int32_t step = panel ? -1 : row.Int("bar");
    PutCursor(main, {panel ? panelColumns.at(row.Text("bar")) : 0, 0});
    const int32_t word = panel ? main.area->SelectedModule()->dspBlock : StepWord(seq, step);
    if (panel) main.area->SetSelectedController(0, row.Int("from"));
    else DspMemory.Store(word, row.Int("from"));
    main.RefreshControlPanel();
    WindowHandle bar =
        panel ? main.controllerBars[0] : ControlWithId<QScrollBar>(seq.editWindow, kFirstStepBarId + step);
    const std::map<std::string, uint32_t> requests = {
        {"LineUp", kSbLineUp},      {"LineDown", kSbLineDown},           {"PageUp", kSbPageUp},
        {"PageDown", kSbPageDown},  {"ThumbPosition", kSbThumbPosition}, {"ThumbTrack", kSbThumbTrack},
        {"EndScroll", kSbEndScroll}};
    const intptr_t request = MakeLong(requests.at(row.Text("request")), row.Int("thumb", 0));
    int32_t result = -1;
    const std::string effect = Observe(
        [&] { result = SendWindowMessage(panel ? main.window : seq.editWindow, kWmHScroll, request, Handle(bar)); });
    QCOMPARE(result, 0);
    QCOMPARE(effect, std::string("none"));
    QCOMPARE(static_cast<QScrollBar*>(Widget(bar))->value(), row.Int("to"));
    QCOMPARE(Text(panel ? main.valueLabels[0] : seq.editControls[step]), Shown(row.Int("label", row.Int("to"))));
    QCOMPARE(DspMemory.Load(word), row.Int("to"));
    for (int32_t i = 0; i < kSequencerSteps; ++i)
      if (i != step) QCOMPARE(DspMemory.Load(StepWord(seq, i)), Initial(i));
    if (!panel) DspMemory.Store(word, Initial(step));
  }

  // Real mouse input: a click on the right arrow of the panel's bar, and a
  // drag of step 5's thumb, which the step follows while the mouse moves.
  void scrollBarsByMouse() {
    MainWindow& main = Editor();
    auto* panelBar = static_cast<QScrollBar*>(Widget(main.controllerBars[0]));
    PutCursor(main, {10, 0});
    main.area->SetSelectedController(0, 0);
    main.RefreshControlPanel();
    Click(panelBar, QPoint(panelBar->width() - 3, 10));
    QCOMPARE(main.area->GetSelectedController(0), 1);
    auto* bar = ControlWithId<QScrollBar>(sequencer->editWindow, kFirstStepBarId + 5);
    DspMemory.Store(StepWord(*sequencer, 5), 0);
    bar->setValue(0);
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, 10));
    const QPointF to(bar->width() / 2 + 60, 10);
    QMouseEvent move(QEvent::MouseMove, to, bar->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    QVERIFY(DspMemory.Load(StepWord(*sequencer, 5)) > 1000);
    QCOMPARE(Text(sequencer->editControls[5]), Shown(bar->value()));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, to.toPoint());
  }

  // One window per module, until the module ends (edit-window-ends.txt);
  // each row is tried on a SEQ and on a DRM.
  void oneWindowUntilTheModuleEnds_data() { AddRows("edit-window-ends.txt"); }
  void oneWindowUntilTheModuleEnds() {
    QFETCH(TableRow, row);
    const std::string end = row.Text("name");
    MainWindow& main = Editor();
    for (ModuleType type : {kSEQ, kDRM}) {
      Place(type);
      Click(Widget(main.editShowButton));
      Click(Widget(main.editShowButton));
      QVERIFY2(WindowsTitled(kEditWindowClass).size() == 1, TypeName(type));
      if (end == "Edit / Show again") continue;
      MessageBoxCatcher discard("&Discard");
      if (end == "closed by the user") Widget(main.area->ModuleAt(0, 0)->editWindow)->window()->close();
      if (end == "retyped" || end == "deleted") main.area->ReplaceSelected(end == "retyped" ? kOSC : kNoModule);
      if (end == "File New, discarding") Command(main, kCommandNew);
      if (end == "a patch loaded") {
        std::snprintf(main.area->filePath, kFilePathSize, "%s", VARNOTEK_EXAMPLES "/05-ring-bell.pch");
        main.area->LoadPatch(main.window);
      }
      QApplication::processEvents();
      const BlockModule* still = main.area->ModuleAt(0, 0);
      QVERIFY2(WindowsTitled(kEditWindowClass).size() == 0 && (still == nullptr || still->editWindow == nullptr),
               TypeName(type));
    }
  }
};

QTEST_MAIN(PatternEditorsTest)
#include "PatternEditorsTest.moc"
