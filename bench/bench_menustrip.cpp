// The session editor's strip beside a plain model of its breaks and places,
// in one run.
//
// BM_QVMenuStripAdd: in a strip of 49 exercises (12 breaks: runs of one
// group cut after every fourth), an exercise added after the last one, which
// makes 50, and removed again: the editor's edits as the add and remove
// buttons run them (the new entry's widgets copied from the catalogue cell,
// the breaks laid again, every entry placed, the squares and the totals).
// Beside it the plain model: the same two edits on a list of the exercise
// records, the entries with their breaks worked out from it and every
// entry's widgets placed at the model's x. The two strips are compared
// before timing.
// Target: at most 2x (ratio_strip).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "QVApplication.h"
#include "QVCookieManager.h"
#include "QVCustomSession.h"
#include "QVExerciseManager.h"
#include "QVGame.h"
#include "QVMenuStateExercisesList.h"
#include "QVProfileManager.h"
#include "QVStateMachine.h"
#include "WGButton.h"
#include "WGImage.h"
#include "WGMiniGame.h"
#include "zu_benchcompare.h"
#include "zu_benchwg.h"
#include "zu_driver.h"
#include "zu_singleton.h"

namespace {

constexpr int32_t kQVBenchStripExercises = 49;

// The menu scene over the game's disc and a player in slot 0 whose session
// 0 holds 49 exercises of one group; once for the program.
QVMenuStateExercisesList* QVBenchStripEditor()
{
    static QVStateMachine* machine = nullptr;
    if (machine) return dynamic_cast<QVMenuStateExercisesList*>(machine->GetCurrentState());
    zu_bench_wgownflash("menustrip");
    zu_bench_wgstartengine();
    QVGame_link();
    QVApplication* app = zu_singleton<QVApplication>::getinstance();
    app->m_iMode = QV_MODE_MENU;
    app->CreateMiniGame();
    g_pMiniGame->Load();
    app->AfterGameLoad();
    g_pMiniGame->Install();
    app->AfterGameInstall();
    g_pMiniGame->Start();

    QVProfileManager* profiles = zu_singleton<QVProfileManager>::getinstance();
    profiles->SetCurrentProfile(0);
    QVProfile* player = profiles->GetCurrentProfile();
    player->SetIsUsed(1);
    while (player->GetCustomSessionCount() > 0) player->DeleteIndexedCustomSession(0);
    QVExerciseManager* catalogue = zu_singleton<QVExerciseManager>::getinstance();
    QVIdList* group = catalogue->GetExerciseArrayByGroupAndType(MUSCLE_SHOULDERS, EXERCISE_STRENGTHENING);
    auto* list = new QVExerciseList();
    for (int32_t i = 0; i < kQVBenchStripExercises && group && group->getnbcell() > 0; ++i)
        list->add(catalogue->GetExerciseByIndex(*(*group)[i % group->getnbcell()]));
    QVCustomSession session;
    session.Init(0);
    session.CreateSequence(list);
    list->free();
    player->InsertCustomSession(session);
    zu_singleton<QVCookieManager>::getinstance()->SetPropertyInt("SessionEdited", 0);

    machine = new QVStateMachine();
    machine->ChangeState(new QVMenuStateExercisesList());
    machine->Update();
    auto* editor = dynamic_cast<QVMenuStateExercisesList*>(machine->GetCurrentState());
    editor->ChooseEntry(editor->GetEntry(editor->GetEntryCount() - 1).m_pButton);
    return editor;
}

// The plain model: the exercises in order and the current one; the entries
// with their breaks (null) and each entry's x.
struct QVBenchStripModel {
    std::vector<QVExercise*> exercises;
    int32_t current = -1;
    std::vector<QVExercise*> entries;
    std::vector<float> xs;

    void Lay()
    {
        entries.clear();
        int32_t run = 0;
        int32_t currentEntry = -1;
        for (size_t i = 0; i < exercises.size(); ++i) {
            QVExercise* e = exercises[i];
            if (i > 0) {
                QVExercise* p = exercises[i - 1];
                const bool change = p->GetMuscleGroup() != e->GetMuscleGroup() &&
                                    !(p->GetType() == EXERCISE_STRETCHING && e->GetType() == EXERCISE_STRETCHING);
                const bool same = p->GetMuscleGroup() == e->GetMuscleGroup() && p->GetType() == e->GetType();
                if (change || run == 4) {
                    entries.push_back(nullptr);
                    run = 1;
                } else {
                    run = same ? run + 1 : 1;
                }
            } else {
                run = 1;
            }
            if (int32_t(i) == current) currentEntry = int32_t(entries.size());
            entries.push_back(e);
        }
        xs.assign(entries.size(), 0.0f);
        float x = 0.0f, at = 0.0f;
        for (size_t i = 0; i < entries.size(); ++i) {
            if (int32_t(i) == currentEntry) at = x;
            xs[i] = x;
            x += (entries[i] ? kQVStripEntryWidth : kQVStripBreakWidth) + kQVStripGap;
        }
        for (float& v : xs) v += kQVStripCurrentX - at;
    }
    // Places the editor's entries at the model's x (both strips have the
    // same entries).
    void Place(QVMenuStateExercisesList* editor) const
    {
        const float near = zu_driver::getznearlimit();
        const int32_t n = editor->GetEntryCount() < int32_t(xs.size()) ? editor->GetEntryCount() : int32_t(xs.size());
        for (int32_t i = 0; i < n; ++i) {
            const QVMenuStateExercisesList::Entry& entry = editor->GetEntry(i);
            entry.m_pImage->SetPosition(zu_vector3d(xs[size_t(i)], kQVStripY, near + 6.0f));
            entry.m_pButton->SetPosition(zu_vector3d(xs[size_t(i)], kQVStripY, near + 5.0f));
        }
    }
};

void BM_QVMenuStripAdd(benchmark::State& state)
{
    QVMenuStateExercisesList* editor = QVBenchStripEditor();
    QVExercise* added = editor->GetSelectedExercise();
    QVBenchStripModel model;
    for (int32_t i = 0; i < editor->GetEntryCount(); ++i)
        if (editor->GetEntry(i).m_pExercise->GetID() >= 0) model.exercises.push_back(editor->GetEntry(i).m_pExercise);
    model.current = int32_t(model.exercises.size()) - 1;

    // The two strips agree after an add.
    editor->EditStrip(1);
    model.exercises.insert(model.exercises.begin() + model.current + 1, added);
    ++model.current;
    model.Lay();
    bool same = int32_t(model.entries.size()) == editor->GetEntryCount();
    for (int32_t i = 0; same && i < editor->GetEntryCount(); ++i)
        same = model.entries[size_t(i)] ? model.entries[size_t(i)] == editor->GetEntry(i).m_pExercise
                                        : editor->GetEntry(i).m_pExercise->GetID() < 0;
    if (!same) {
        state.SkipWithError("the editor's strip and the model differ");
        return;
    }
    editor->EditStrip(2);
    model.exercises.erase(model.exercises.begin() + model.current);
    --model.current;
    model.Lay();

    zu_bench_compare(
        state, "ratio_strip",
        [&] {
            editor->EditStrip(1);
            editor->EditStrip(2);
        },
        [&] {
            model.exercises.insert(model.exercises.begin() + model.current + 1, added);
            ++model.current;
            model.Lay();
            model.Place(editor);
            model.exercises.erase(model.exercises.begin() + model.current);
            --model.current;
            model.Lay();
            model.Place(editor);
            benchmark::DoNotOptimize(model.xs.data());
        });
}
BENCHMARK(BM_QVMenuStripAdd)->UseManualTime();

}  // namespace
