#include "app/world/EpisodeTitle.h"

#include <string>

#include "app/root/AppArt.h"
#include "runtime/GameObject.h"
#include "runtime/tk/SlicedSprite.h"
#include "runtime/tk/SpriteCollection.h"
#include "runtime/tk/TextMesh.h"

namespace {
constexpr std::string_view kAtlas = "world";
constexpr float kGroundWidth = 16.f;
constexpr float kGroundTop = 3.f;  // above the title's centre
}  // namespace

void EpisodeTitle::SetGround(int themeIndex) {
  const int g = ((themeIndex % kGrounds) + kGrounds) % kGrounds;
  if (g == groundOf_ || !ground) return;
  ground->SetSprite("map_bg_" + std::to_string(g));
  groundOf_ = g;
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
  ground->SetDimensions({kGroundWidth * 50.f, kGroundHeight * 50.f});
  title->ground = ground;
  title->groundOf_ = 0;
}
