#include "story/comment.h"

#include "actors/enemy.h"
#include "actors/player.h"
#include "kit/kit.h"
#include "scene/scene.h"

namespace {

void DrawMessage(const char* text) {
    kit::DrawText(400, 860, kit::MakeColour(255, 255, 255), text);
    kit::ShowMessage(text);
}

}  // namespace

void Comment::Load() { image = kit::LoadImage("RuvoImg/Comment.png"); }

// Every new game opens on the opening message; locked stays as it was.
void Comment::Init() { shown = true; }

void Comment::Update(int progress, int roomX, Player* player, Enemy* enemy, Scene* scene) {
    kit::SetFontSize(24);
    if (!shown) return;

    kit::DrawImage(0, 825, image, true);

    if (locked) {
        // Once the door's room has been reached by the story, the locked
        // message gives way (after one empty frame) to the story's own text.
        if (progress == roomX) {
            locked = false;
        } else {
            DrawMessage(message::Locked);
        }
    } else {
        // The texts are chosen from the progress and the room column alone;
        // more than one can hold, and they are then drawn over each other.
        if (progress == 0 && roomX == 0) {
            player->image = player->imgNormal;
            DrawMessage(message::Opening);
        } else if (progress == 1 && roomX == 0) {
            DrawMessage(message::ToolRoomKey);
        } else if (progress == 3 && roomX == 0) {
            DrawMessage(message::StudyRoomKey);
        } else if (progress == 4 && roomX == 4) {
            DrawMessage(message::FrontEntranceKey);
        }
        if (roomX == 3) DrawMessage(message::SomethingThere);
        if (progress > 4) DrawMessage(message::Epilogue);
    }

    if (kit::KeyDown(kit::key::Space) || kit::KeyDown(kit::key::Enter)) {
        shown = false;
        locked = false;
        // Closing any message while the monster is in sight sets it loose.
        if (enemy->visible) enemy->active = true;
        if (progress > 4) {
            scene->state = GameClear;
            // The pupil has escaped: the clear screen is quiet.
            kit::StopSound(player->walkSound);
            player->walkSoundOn = false;
            kit::StopSound(enemy->runBgm);
            enemy->bgmOn = false;
        }
    }
}
