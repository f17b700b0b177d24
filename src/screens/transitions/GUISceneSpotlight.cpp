/*
 * Closes and opens the view through a shaped hole in a black plane. Show and Hide create the
 * effect through SInit, choose the spot for the mode and tween only the spot's scale; the plane's
 * cover component reads the spot each frame and rebuilds its mesh around it. The spot therefore
 * serves as data for the cut, and the plane is what hides the screens. All parts are kept in one
 * shared state, so there is a single effect at a time, and Completed returns it to rest after
 * Hide.
 */
#include "screens/transitions/GUISceneSpotlight.h"

#include <cmath>
#include <vector>

#include "framework/diagnostics/Debugger.h"
#include "runtime/Prefab.h"
#include "runtime/Reset.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/Material.h"
#include "runtime/draw/MeshRenderer.h"
#include "runtime/draw/SpriteRenderer.h"
#include "runtime/tween/Tweens.h"

using Pallomir::Diagnostics::Debugger;

namespace {

// The effect's objects are on a layer of their own, seen only by the effect's camera.
constexpr int kSpotlightLayer = 30;

// The references are tested before use because the objects can be destroyed apart from this state.
// `spot` is the object the hole is taken from: the template's child at first, the custom image
// once that mode was chosen. `amount` is the spot's fully open scale.
struct SpotlightState {
  rt::Ref<rt::GameObject> spotlight, plane, spot, cam, spotImg;
  float amount = 0.f;
};

SpotlightState& St() {
  static SpotlightState state;
  return state;
}

const bool kReset = rt::RegisterReset(rt::Layer::Screens, "GUISceneSpotlight", &GUISceneSpotlight::Clear);

// Reaches only the children that exist at the time of the call, so an object attached later needs
// a call of its own, as in GetCustomObject.
void SetLayerRecursively(rt::GameObject* go, int layer) {
  go->layer = layer;
  for (rt::Transform* child : go->transform()->children()) SetLayerRecursively(child->gameObject(), layer);
}

// ---- The covering plane --------------------------------------------------------------------------
// Without a stencil the hole is cut out of the plane's mesh: the plane (a unit square, scaled to the
// view) minus the spot's outline, rebuilt every frame from where the spot is. Each wedge of the
// outline (centre, corner k, corner k + 1) keeps the part of the square beyond its outer edge; the
// three cuts are half-planes, so every piece is convex and is laid out as a fan.

using Polygon = std::vector<rt::Vector2>;

float Cross(rt::Vector2 a, rt::Vector2 b) { return a.x * b.y - a.y * b.x; }

// Keeps the part of a convex polygon where f(p) = Cross(dir, p - origin) * sign >= 0.
Polygon ClipHalfPlane(const Polygon& poly, rt::Vector2 origin, rt::Vector2 dir, float sign) {
  Polygon out;
  if (poly.empty()) return out;
  auto f = [&](rt::Vector2 p) { return Cross(dir, p - origin) * sign; };
  // Walks the edges a-b in order, keeping inside corners and adding a point where an edge crosses
  // the line. The order of the input is kept, so a convex polygon stays convex with the same
  // winding.
  for (size_t i = 0; i < poly.size(); ++i) {
    rt::Vector2 a = poly[i], b = poly[(i + 1) % poly.size()];
    float fa = f(a), fb = f(b);
    if (fa >= 0.f) out.push_back(a);
    if ((fa >= 0.f) != (fb >= 0.f)) {
      // `f` changes linearly along the edge, so fa = 1 and fb = -3 give t = 0.25, a quarter of the
      // way from a to b. The divisor can't be zero here, since one value is negative and the other
      // is not.
      float t = fa / (fa - fb);
      out.push_back(a + (b - a) * t);
    }
  }
  return out;
}

class SpotlightCover final : public rt::Behaviour {
  RT_COMPONENT(SpotlightCover, rt::Behaviour, "GUISceneSpotlight.Cover")

 public:
  SpotlightCover() = default;
  void LateUpdate() override { Rebuild(); }

  // Starts from an empty mesh each time. Without a hole the whole square is laid down; otherwise
  // the pieces of the wedges together form the square minus the outline. The work is done in the
  // plane's own space, where the square is always 1 × 1 whatever the view's size.
  void Rebuild() {
    auto* filter = GetComponent<rt::MeshFilter>();
    if (!filter) return;
    if (!filter->sharedMesh()) filter->SetMesh(std::make_shared<rt::Mesh>("Spotlight Cover"));
    rt::Mesh* mesh = filter->mesh();
    mesh->vertices.clear();
    mesh->triangles.clear();
    const Polygon square{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    rt::Vector2 centre;
    Polygon outline;
    if (!Outline(centre, outline)) {
      AddFan(*mesh, square);
    } else {
      for (size_t k = 0; k < outline.size(); ++k) {
        rt::Vector2 a = outline[k], b = outline[(k + 1) % outline.size()];
        // Twice the signed area of the wedge's triangle. A value near zero means that the wedge is
        // flat and has no usable inner side, so it is skipped.
        float turn = Cross(a - centre, b - centre);
        if (std::fabs(turn) < 1e-9f) continue;
        // The sign lets outlines of either direction work: the fan meshes run clockwise (-1), the
        // custom image's box anticlockwise (+1) in an unmirrored plane.
        float s = turn > 0.f ? 1.f : -1.f;
        // The first two cuts leave the sector between the rays from the centre through a and b.
        // This needs wedges under 180 degrees, which the fans (12, 36 and 60) keep.
        Polygon piece = ClipHalfPlane(square, centre, a - centre, s);
        piece = ClipHalfPlane(piece, centre, b - centre, -s);
        // Beyond the edge a-b: the side away from the centre.
        piece = ClipHalfPlane(piece, a, b - a, -s);
        AddFan(*mesh, piece);
      }
    }
    mesh->RecalculateBounds();
    mesh->Changed();
  }

 private:
  // A polygon of n points gives n - 2 triangles around its first point: four points give (0, 1, 2)
  // and (0, 2, 3), offset by `base`. A piece that was clipped away has fewer than three points and
  // adds nothing.
  static void AddFan(rt::Mesh& mesh, const Polygon& poly) {
    if (poly.size() < 3) return;
    int base = mesh.vertexCount();
    for (rt::Vector2 p : poly) mesh.vertices.emplace_back(p.x, p.y, 0.f);
    for (int i = 1; i + 1 < static_cast<int>(poly.size()); ++i) {
      mesh.triangles.push_back(base);
      mesh.triangles.push_back(base + i);
      mesh.triangles.push_back(base + i + 1);
    }
  }

  // The hole in this plane's space: the spot mesh's rim, or the custom image's box. False when there is
  // no hole (a spot of scale 0 uncovers nothing).
  bool Outline(rt::Vector2& centre, Polygon& outline) const {
    rt::GameObject* spot = GUISceneSpotlight::spot();
    if (!spot || !spot->activeInHierarchy()) return false;
    rt::Transform* self = transform();
    auto toLocal = [self](const rt::Vector3& world) -> rt::Vector2 { return self->InverseTransformPoint(world); };
    if (auto* filter = spot->GetComponent<rt::MeshFilter>(); filter && filter->sharedMesh()) {
      const auto& v = filter->sharedMesh()->vertices;
      // Vertex 0 is the centre and the rest is the rim, as Fan lays them out; an outline needs at
      // least three rim points.
      if (v.size() < 4) return false;
      centre = toLocal(spot->transform()->TransformPoint(v[0]));
      for (size_t i = 1; i < v.size(); ++i) outline.push_back(toLocal(spot->transform()->TransformPoint(v[i])));
    } else {
      rt::Bounds box;
      if (!rt::RendererBounds(spot, box)) return false;
      rt::Vector3 mn = box.min(), mx = box.max();
      centre = toLocal(box.center);
      // The corners go round the box in order, because Rebuild takes each pair of neighbours as
      // one edge of the hole.
      for (rt::Vector3 corner : {rt::Vector3(mn.x, mn.y, box.center.z), rt::Vector3(mx.x, mn.y, box.center.z),
                                 rt::Vector3(mx.x, mx.y, box.center.z), rt::Vector3(mn.x, mx.y, box.center.z)})
        outline.push_back(toLocal(corner));
    }
    // The largest squared distance from the centre to the rim. At spot scale 0 all points fall on
    // the centre, so this is 0 and the plane is drawn whole.
    float reach = 0.f;
    for (rt::Vector2 p : outline) reach = std::max(reach, (p - centre).sqrMagnitude());
    return reach > 1e-12f;
  }
};

// ---- The default templates -------------------------------------------------------------------------

void BuildSpotlight(rt::GameObject& root) {
  auto* plane = rt::GameObject::Create("plane", root.transform());
  plane->AddComponent<rt::MeshFilter>();
  auto* cover = plane->AddComponent<rt::MeshRenderer>();
  auto material = std::make_shared<rt::Material>("Spotlight Plane");
  material->SetColorValue(rt::Color::black());
  cover->SetSharedMaterial(material);
  plane->AddComponent<SpotlightCover>();

  auto* spot = rt::GameObject::Create("spot", root.transform());
  spot->AddComponent<rt::MeshFilter>()->SetMesh(GUISceneSpotlight::GetCircleMesh());
  // Scale 0 is the closed state, and Show reads this value as the scale to end on.
  spot->transform()->SetLocalScale(rt::Vector3::zero());

  auto* camObj = rt::GameObject::Create("cam", root.transform());
  camObj->transform()->SetLocalPosition({0.f, 0.f, -10.f});
  auto* cam = camObj->AddComponent<rt::Camera>();
  cam->orthographic = true;
  cam->orthographicSize = 4.8f;
  cam->depth = 1000.f;  // in front of every screen, overlay and popup
  // Only depth is cleared, so the picture already drawn by the earlier cameras stays and shows
  // through the hole.
  cam->clearFlags = rt::CameraClearFlags::Depth;
  cam->cullingMask = 1 << kSpotlightLayer;
  // Comes last because the children must already exist to be given the layer the camera looks for.
  SetLayerRecursively(&root, kSpotlightLayer);
}

void BuildSpotImage(rt::GameObject& root) {
  auto* image = root.AddComponent<rt::SpriteRenderer>();
  image->SetSprite("screens", "spot_img");
}

// Registers a template only where the name is still free, so one registered earlier under the same
// name is used instead.
void EnsureTemplates() {
  if (!rt::Prefabs::Exists("Spotlight")) rt::Prefabs::Register("Spotlight", &BuildSpotlight);
  if (!rt::Prefabs::Exists("transition/spotImg")) rt::Prefabs::Register("transition/spotImg", &BuildSpotImage);
}

rt::GameObject* Child(rt::GameObject* parent, std::string_view name) {
  rt::Transform* t = parent->transform()->Find(name);
  return t ? t->gameObject() : nullptr;
}

// Vertex 0 is the centre; vertex k is (0, r, 0) turned (k - 1) × step degrees about z; triangles
// (0, k, k + 1), the last closing on vertex 1.
std::shared_ptr<rt::Mesh> Fan(const char* name, int points, float step, float innerRadius) {
  // For the star (10 points, step -36, inner radius 0.5), vertex 1 is (0, 1) and vertex 2 is about
  // (0.29, 0.40): even vertices take the inner radius. `points` times `step` must make a full
  // turn, or the closing triangle would not match the others.
  auto mesh = std::make_shared<rt::Mesh>(name);
  mesh->vertices.push_back(rt::Vector3::zero());
  for (int k = 1; k <= points; ++k) {
    float r = (k % 2 == 0) ? innerRadius : 1.f;
    float angle = static_cast<float>(k - 1) * step * rt::Mathf::Deg2Rad;
    mesh->vertices.emplace_back(-r * std::sin(angle), r * std::cos(angle), 0.f);
  }
  for (int k = 1; k <= points; ++k) {
    mesh->triangles.push_back(0);
    mesh->triangles.push_back(k);
    mesh->triangles.push_back(k == points ? 1 : k + 1);
  }
  mesh->RecalculateBounds();
  return mesh;
}

void SetSpotMesh(std::shared_ptr<rt::Mesh> mesh) {
  // The custom image, once it is the spot, has no mesh: it stays as it is.
  if (rt::GameObject* spot = St().spot.get())
    if (auto* filter = spot->GetComponent<rt::MeshFilter>()) filter->SetMesh(std::move(mesh));
}

// The modes are the names of the spotlight transitions, compared as exact text; an unknown one
// leaves the spot as it is. Custom changes which object is the spot, and if the image can't be
// made the former spot stays.
void SelectSpot(const std::string& mode) {
  if (mode == "StarSpotlight") {
    SetSpotMesh(GUISceneSpotlight::GetStarMesh());
  } else if (mode == "Spotlight") {
    SetSpotMesh(GUISceneSpotlight::GetCircleMesh());
  } else if (mode == "HexagonSpotlight") {
    SetSpotMesh(GUISceneSpotlight::GetHexagonMesh());
    if (rt::GameObject* spot = St().spot.get()) spot->transform()->SetLocalEulerAngles({0.f, 0.f, 30.f});
  } else if (mode == "Custom") {
    if (rt::GameObject* custom = GUISceneSpotlight::GetCustomObject()) St().spot = custom;
  }
}

}  // namespace

// Returns at once while the effect object lives, so Show and Hide can call it each time. If the
// template can't be instantiated the state stays empty, and both callers then stop.
void GUISceneSpotlight::SInit() {
  auto& s = St();
  if (s.spotlight) return;
  EnsureTemplates();
  rt::GameObject* go = rt::Instantiate("Spotlight");
  if (!go) return;
  go->SetName(kSpotlightTag);
  rt::DontDestroyOnLoad(go);
  s.spotlight = go;
  s.plane = Child(go, "plane");
  s.spot = Child(go, "spot");
  s.cam = Child(go, "cam");
  go->transform()->SetLocalPosition({0.f, 0.f, -150.f});
  // Must follow the storing of the parts, since it reads the camera and the plane from the shared
  // state.
  UpdateScale();
}

void GUISceneSpotlight::UpdateScale() {
  auto& s = St();
  rt::Vector2 size = GetScreenSize();
  // Twice the view's diagonal. A view of 7.2 × 9.6 has a diagonal of 12, so the amount is 24; its
  // corners lie 6 from the middle, while the star's nearest rim points are at 24 × 0.5 = 12, so
  // even that shape uncovers everything.
  s.amount = 2.f * std::sqrt(size.x * size.x + size.y * size.y);
  if (rt::GameObject* plane = s.plane.get()) plane->transform()->SetLocalScale({size.x, size.y, 0.1f});
}

rt::Vector2 GUISceneSpotlight::GetScreenSize() {
  rt::GameObject* camObj = St().cam.get();
  rt::Camera* cam = camObj ? camObj->GetComponent<rt::Camera>() : nullptr;
  Debugger::Assert(cam != nullptr, "GUISceneSpotlight.GetScreenSize : camera is null");
  if (!cam) return {};
  // The world distance between opposite viewport corners is the view's size. With an orthographic
  // size of 4.8 the height is 9.6, and the width follows the camera's aspect.
  rt::Vector3 p1 = cam->ViewportToWorldPoint({1.f, 1.f, cam->nearClipPlane});
  rt::Vector3 p0 = cam->ViewportToWorldPoint({0.f, 0.f, cam->nearClipPlane});
  return rt::Vector2(p1 - p0);
}

void GUISceneSpotlight::Show(float sec, const std::string& mode) {
  SInit();
  auto& s = St();
  if (!s.spotlight) return;
  // Completed switches the object off after each Hide, so it has to be switched on again here.
  s.spotlight->SetActive(true);
  SelectSpot(mode);
  rt::GameObject* spot = s.spot.get();
  if (!spot) return;
  rt::Transform* t = spot->transform();
  // Read before the scale is overwritten: it is the end value of the tween. Completed leaves the
  // spot at zero, so the next Show closes the hole fully.
  rt::Vector3 resting = t->localScale();
  t->SetLocalScale({s.amount, s.amount, 1.f});
  rt::tw::DOScale(t, resting, sec);
}

// Opens from whatever scale the spot has now, so it continues from where Show left it. Only when
// the tween completes does Completed switch the effect off.
void GUISceneSpotlight::Hide(float sec, const std::string& mode) {
  SInit();
  auto& s = St();
  if (!s.spotlight) return;
  SelectSpot(mode);
  rt::GameObject* spot = s.spot.get();
  if (!spot) return;
  rt::tw::DOScale(spot->transform(), {s.amount, s.amount, 1.f}, sec)->SetEase(rt::tw::Ease::InQuad)->OnComplete(&Completed);
}

// Puts the spot back to zero while the effect is switched off, ready for the next Show to read as
// its closed scale.
void GUISceneSpotlight::Completed() {
  auto& s = St();
  if (rt::GameObject* go = s.spotlight.get()) go->SetActive(false);
  if (rt::GameObject* spot = s.spot.get()) spot->transform()->SetLocalScale(rt::Vector3::zero());
}

// Needs the effect object as parent, so before SInit has made it nothing is created and the result
// is null. The image is then kept in the state and reused.
rt::GameObject* GUISceneSpotlight::GetCustomObject() {
  auto& s = St();
  if (!s.spotImg && s.spotlight) {
    EnsureTemplates();
    if (rt::GameObject* image = rt::Instantiate("transition/spotImg")) {
      image->transform()->SetParent(s.spotlight->transform(), false);
      image->transform()->SetLocalPosition({0.f, 0.f, 5.f});
      SetLayerRecursively(image, kSpotlightLayer);
      s.spotImg = image;
    }
  }
  Debugger::Assert(s.spotImg != nullptr, "Not Find Resource \"transition/spotImg\"");
  return s.spotImg.get();
}

// Each count times its step is one full turn: 10 × 36, 30 × 12 and 6 × 60 degrees. The negative
// steps run clockwise from the top.
std::shared_ptr<rt::Mesh> GUISceneSpotlight::GetStarMesh() { return Fan("Star Mesh", 10, -36.f, 0.5f); }
std::shared_ptr<rt::Mesh> GUISceneSpotlight::GetCircleMesh() { return Fan("Circle Mesh", 30, -12.f, 1.f); }
std::shared_ptr<rt::Mesh> GUISceneSpotlight::GetHexagonMesh() { return Fan("Hexagon Mesh", 6, -60.f, 1.f); }

rt::GameObject* GUISceneSpotlight::spotlight() { return St().spotlight.get(); }
rt::GameObject* GUISceneSpotlight::plane() { return St().plane.get(); }
rt::GameObject* GUISceneSpotlight::spot() { return St().spot.get(); }
rt::GameObject* GUISceneSpotlight::cam() { return St().cam.get(); }
float GUISceneSpotlight::amount() { return St().amount; }

// Replaces all references and the amount together, so the next SInit builds a new effect instead
// of mixing old and new parts.
void GUISceneSpotlight::Clear() { St() = SpotlightState(); }
