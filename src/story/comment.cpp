#include "story/comment.h"

#include "actors/enemy.h"
#include "actors/player.h"
#include "kit/kit.h"
#include "scene/scene.h"

namespace {

constexpr const char* LockedText = "鍵がかかっている";
constexpr const char* OpeningText = "あれ？\nまだ誰も来てない？";
constexpr const char* ToolRoomKeyText = "用具室のカギを手に入れた";
constexpr const char* StudyRoomKeyText = "自習室のカギを手に入れた";
constexpr const char* FrontEntranceKeyText = "正面玄関のカギを手に入れた";
constexpr const char* SomethingThereText = "............あれ...？\n何か.......いる.......？";
constexpr const char* EpilogueText =
    "化け物は校舎の外までは追ってこなかった..."
    "。\nあれから、何もなかったかのように日常生活を過ごしている...。\nアレが何だったのか..."
    "今でもわからない。";

void DrawMessage(const char* text) {
    kit::DrawText(400, 860, kit::MakeColour(255, 255, 255), text);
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
            DrawMessage(LockedText);
        }
    } else {
        // The texts are chosen from the progress and the room column alone;
        // more than one can hold, and they are then drawn over each other.
        if (progress == 0 && roomX == 0) {
            player->image = player->imgNormal;
            DrawMessage(OpeningText);
        } else if (progress == 1 && roomX == 0) {
            DrawMessage(ToolRoomKeyText);
        } else if (progress == 3 && roomX == 0) {
            DrawMessage(StudyRoomKeyText);
        } else if (progress == 4 && roomX == 4) {
            DrawMessage(FrontEntranceKeyText);
        }
        if (roomX == 3) DrawMessage(SomethingThereText);
        if (progress > 4) DrawMessage(EpilogueText);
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
