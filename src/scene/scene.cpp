/*
 * Runs the title, game-over and clear screens, one frame per call, and passes the player's choice
 * on through state. Load must come first, since the drawing and sound calls use the handles it
 * fills. The title music loops until Enter stops it, and both end screens lead to Reset.
 */
#include "scene/scene.h"

#include "kit/kit.h"

void Scene::Load() {
    titleImage = kit::LoadImage("RuvoImg/Title.png");
    cursorImage = kit::LoadImage("RuvoImg/Select.png");
    gameOverImage = kit::LoadImage("RuvoImg/GameOver.png");
    gameClearImage = kit::LoadImage("RuvoImg/GameClear.png");
    titleBgm = kit::LoadSound("RuvoSound/RuvoBgm.mp3");
    selectSound = kit::LoadSound("RuvoSound/SelectBgm.mp3");
    enterSound = kit::LoadSound("RuvoSound/EnterBgm.mp3");
}

void Scene::StartTitleMusic() { kit::PlaySound(titleBgm, kit::PlayMode::Loop); }

void Scene::UpdateTitle() {
    kit::DrawImage(0, 0, titleImage, false);
    // The cursor is drawn before the keys are read, so a move shows next frame.
    kit::DrawImage(cursor / 2, cursor * 8, cursorImage, true);
    // Separate tests: with both arrows held Down acts first, then Up.
    if (kit::KeyDown(kit::key::Down) && cursor < QuitEntry) {
        kit::PlaySound(selectSound, kit::PlayMode::Once);
        cursor += EntryStep;
    }
    if (kit::KeyDown(kit::key::Up) && cursor > NewGameEntry) {
        kit::PlaySound(selectSound, kit::PlayMode::Once);
        cursor -= EntryStep;
    }
    if (kit::KeyDown(kit::key::Enter)) {
        kit::PlaySound(enterSound, kit::PlayMode::Once);
        kit::StopSound(titleBgm);
        // Stop 101 gives Play, 125 gives Quit, and the one between, 113, gives Continue.
        state = cursor == NewGameEntry ? Play : cursor == QuitEntry ? Quit : Continue;
    }
    ShowEntries();
    // Paces held keys: without it an arrow would run through the entries within a few frames.
    kit::Wait(100);
}

void Scene::ShowEntries() const {
    constexpr int cursorMiddle = 20;  // the cursor picture is 40 px high
    kit::ChoiceBox entries[3];
    for (int i = 0; i < 3; i++) {
        const int stop = NewGameEntry + i * EntryStep;
        // The rows meet without gaps: stops 101, 113 and 125 give tops 780, 876 and 972, each 96
        // high.
        entries[i] = {stop / 2, stop * 8 + cursorMiddle - EntryStep * 4, EntryWidth, EntryStep * 8};
    }
    kit::ShowChoices(kit::Choices::Title, entries, 3, (cursor - NewGameEntry) / EntryStep);
}

void Scene::UpdateGameOver() {
    kit::DrawImage(0, 0, gameOverImage, false);
    if (kit::KeyDown(kit::key::Enter)) state = Reset;
}

void Scene::UpdateGameClear() {
    kit::DrawImage(0, 0, gameClearImage, false);
    if (kit::KeyDown(kit::key::Enter)) state = Reset;
}
