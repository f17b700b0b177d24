/*
 * Dresses a pooled title for whichever theme it currently stands for. BuildTemplate lays out the
 * sign, text, ground tiles and a hidden background; SetGround and SetThemeBackground then swap the
 * pictures. Each setter remembers what it last applied and returns early on a repeat, so that
 * memory has to change together with the picture.
 */
#include "app/world/EpisodeTitle.h"

#include <string>

#include "app/root/AppArt.h"
#include "runtime/GameObject.h"
#include "runtime/tk/SlicedSprite.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tk/SpriteCollection.h"
#include "runtime/tk/TextMesh.h"

namespace {
constexpr std::string_view kAtlas = "world";
constexpr float kGroundWidth = EpisodeTitle::kGroundWidth;
constexpr float kGroundTop = EpisodeTitle::kGroundTop;
}  // namespace

void EpisodeTitle::SetGround(int themeIndex) {
  // The double modulo keeps negative indexes in range: 8 gives 1, and -1 gives 6 instead of -1.
  const int g = ((themeIndex % kGrounds) + kGrounds) % kGrounds;
  if (g == groundOf_ || !ground) return;
  ground->SetSprite("map_bg_" + std::to_string(g));
  groundOf_ = g;
}

void EpisodeTitle::SetThemeBackground(std::string_view themeId) {
  if (!themeBackground) return;
  const std::string name = "bg_" + std::string(themeId);
  if (name == backgroundOf_) return;
  // Remembered even if the atlas lacks the picture, so a repeated call for the same theme skips
  // the lookup.
  backgroundOf_ = name;
  auto atlas = rt::tk::SpriteCollection::Load(kThemeAtlas);
  const bool found = atlas && !themeId.empty() && atlas->GetSpriteIdByName(name) >= 0;
  // Also switches the object back on when an earlier theme had no picture.
  themeBackground->gameObject()->SetActive(found);
  if (!found) return;
  themeBackground->SetSprite(atlas, atlas->GetSpriteIdByName(name));
  // Stretched over the episode's whole area, whatever the picture's own size.
  const rt::tk::SpriteDefinition* def = themeBackground->CurrentSprite();
  const rt::Vector2 size = def ? def->untrimmedSize() : rt::Vector2(0.f, 0.f);
  // The size test avoids a division by zero. A picture 8 units wide gets an x scale of 16 / 8 = 2.
  if (size.x > 0.f && size.y > 0.f) themeBackground->SetScale({kGroundWidth / size.x, kGroundHeight / size.y, 1.f});
}

void EpisodeTitle::BuildTemplate(rt::GameObject& root) {
  rt::Transform* t = root.transform();
  auto* title = root.AddComponent<EpisodeTitle>();
  AppArt::AddSprite(t, "sign", kAtlas, "episode_title", {0.f, 0.f, 0.f});
  title->text = AppArt::AddText(t, "Text", "", {0.f, 0.1f, -0.1f}, 0.62f, rt::Color::white());
  title->text->SetColor2(rt::Color(1.f, 0.93f, 0.75f, 1.f));
  title->text->SetUseGradient(true);
  // The tiles are drawn at half size and shown twice as large.
  rt::GameObject* groundObject = AppArt::Child(t, "ground", {-kGroundWidth / 2.f, kGroundTop - kGroundHeight, 2.f});
  groundObject->transform()->SetLocalScale({2.f, 2.f, 1.f});
  auto* ground = groundObject->AddComponent<rt::tk::TiledSprite>();
  ground->SetSprite(rt::tk::SpriteCollection::Load(kAtlas), "map_bg_0");
  ground->SetAnchor(rt::tk::Anchor::LowerLeft);
  // The factor 50 goes with the scale of 2 above: 16 units become 800, shown as 1600. Change both
  // together.
  ground->SetDimensions({kGroundWidth * 50.f, kGroundHeight * 50.f});
  title->ground = ground;
  // Matches the "map_bg_0" set above, so the remembered index and the picture agree from the
  // start.
  title->groundOf_ = 0;
  // In front of the ground tiles, behind the sign and the level buttons.
  rt::GameObject* backgroundObject = AppArt::Child(t, "themeBackground", {0.f, kGroundTop - kGroundHeight / 2.f, 1.9f});
  auto* background = backgroundObject->AddComponent<rt::tk::Sprite>();
  background->autoCollider = false;
  title->themeBackground = background;
  // Stays hidden until SetThemeBackground finds a picture.
  backgroundObject->SetActive(false);
}
