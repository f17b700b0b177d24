/*
 * Turns a sprite's JSON op list into cairo drawing calls and returns the finished surface. Each op
 * has its keys checked, then runs between a cairo save and restore: first its transform, then its
 * shadows and opacity, and inside those the drawing itself. A shape op builds the current path and
 * fills or strokes it, while group, repeat and use send further op lists back through Run. The
 * cairo context is the state all steps share, so their order matters: transform before path, path
 * before paint. A bad op throws RecipeError, and DrawSprite, which owns the context and surface,
 * frees both before passing it on.
 */
#include "Painter.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace artgen {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Only "use" raises the depth. The sprite's own ops run at depth 0, so sixteen templates can nest
// and the use inside the sixteenth fails; without the limit a template that uses itself would
// recurse until the stack ran out.
constexpr int kMaxTemplateDepth = 16;

double Rad(double degrees) { return degrees * kPi / 180.0; }

// Channels run from 0 to 1 and are not multiplied by alpha, which is the form cairo's rgba calls
// take.
struct Rgba {
  double r = 0, g = 0, b = 0, a = 1;
};

// Keys every op may carry, and the shape-specific ones.
const std::set<std::string>& CommonKeys() {
  static const std::set<std::string> keys = {"op", "fill", "stroke", "width", "dash", "cap", "join", "fillRule",
                                             "shadow", "opacity", "translate", "rotate", "scale", "about", "note"};
  return keys;
}

// Returns null for an unknown op, which Op reports as an error. The pointer leads into a static
// map, so it stays valid after the call. A new op kind needs an entry here as well as a branch in
// Op or BuildPath.
const std::set<std::string>* OpKeys(const std::string& op) {
  static const std::map<std::string, std::set<std::string>> keys = {
      {"rect", {"rect", "radius"}},
      {"circle", {"c", "r"}},
      {"ellipse", {"c", "r"}},
      {"polygon", {"points", "c", "r", "sides", "angle"}},
      {"star", {"c", "r", "inner", "tips", "angle"}},
      {"line", {"points", "closed"}},
      {"arc", {"c", "r", "from", "to", "pie"}},
      {"path", {"d"}},
      {"text", {"text", "at", "size", "font", "bold", "italic", "align", "valign"}},
      {"group", {"ops"}},
      {"repeat", {"ops", "count", "step", "offset"}},
      {"use", {"template", "vars"}},
  };
  auto it = keys.find(op);
  return it == keys.end() ? nullptr : &it->second;
}

class Painter {
 public:
  Painter(cairo_t* cr, const Collection& collection, const SpriteRecipe& sprite)
      : cr_(cr), collection_(collection), sprite_(sprite) {}

  // Entry point for the sprite's list and for each nested one. The "where" text grows on the way
  // down, so an error names its spot, for example "icons: sprite 'coin' op 2 (group) op 0 (rect):
  // ...". Later ops paint over earlier ones.
  void Run(const Json& ops, const std::string& where, int depth) {
    if (!ops.is_array()) throw RecipeError(where + ": \"ops\" must be an op list");
    int i = 0;
    for (const Json& op : ops) Op(op, where + " op " + std::to_string(i++), depth);
  }

 private:
  // ---- reading values ------------------------------------------------------------------------------

  [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
    throw RecipeError(where + ": " + what);
  }

  // The presence test has to come first: these Json values are const, and indexing a const object
  // with an absent key is undefined in the JSON library.
  double Num(const Json& op, const char* key, const std::string& where) const {
    if (!op.contains(key)) Fail(where, std::string("missing \"") + key + "\"");
    if (!op[key].is_number()) Fail(where, std::string("\"") + key + "\" must be a number");
    return op[key].get<double>();
  }
  // The fallback covers only an absent key; a key that is there with the wrong type still fails.
  double Num(const Json& op, const char* key, double fallback, const std::string& where) const {
    return op.contains(key) ? Num(op, key, where) : fallback;
  }
  // Refuses 5.0 as well as 5.5, because the parser stores a number with a decimal point as a
  // float.
  int Whole(const Json& op, const char* key, int fallback, const std::string& where) const {
    if (!op.contains(key)) return fallback;
    if (!op[key].is_number_integer()) Fail(where, std::string("\"") + key + "\" must be a whole number");
    return op[key].get<int>();
  }
  static bool IsPoint(const Json& v) { return v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number(); }
  // Takes the point value itself, while the next overload looks it up by key. The order of the
  // last two arguments tells the two apart.
  std::pair<double, double> Point(const Json& v, const std::string& where, const char* what) const {
    if (!IsPoint(v)) Fail(where, std::string("\"") + what + "\" must be [x, y]");
    return {v[0].get<double>(), v[1].get<double>()};
  }
  std::pair<double, double> Point(const Json& op, const char* key, const std::string& where) const {
    if (!op.contains(key)) Fail(where, std::string("missing \"") + key + "\"");
    return Point(op[key], where, key);
  }

  // Turns a hex text or palette name into channel fractions. "#f80" is widened to "ff8800" and
  // gives 1, 136/255 = 0.533 and 0, with alpha 1 because no fourth pair is present.
  Rgba Colour(const Json& v, const std::string& where) const {
    if (!v.is_string()) Fail(where, "a colour is \"#rgb\", \"#rgba\", \"#rrggbb\", \"#rrggbbaa\" or a palette name");
    std::string text = v.get<std::string>();
    if (!text.empty() && text[0] != '#') {
      if (!collection_.palette.contains(text)) Fail(where, "unknown colour '" + text + "'");
      // A palette entry must itself be a hex text, so names cannot refer to other names and one
      // lookup is enough.
      text = collection_.palette[text].get<std::string>();
      if (text.empty() || text[0] != '#') Fail(where, "palette colour must be a #hex colour");
    }
    std::string hex = text.substr(1);
    // Digits are checked before the conversion, since strtol would quietly stop at a bad one and
    // return a partial value.
    for (char ch : hex)
      if (!std::isxdigit(static_cast<unsigned char>(ch))) Fail(where, "bad colour '" + text + "'");
    if (hex.size() == 3 || hex.size() == 4) {
      std::string wide;
      for (char ch : hex) wide += std::string(2, ch);
      hex = wide;
    }
    if (hex.size() != 6 && hex.size() != 8) Fail(where, "bad colour '" + text + "'");
    auto byte = [&](int i) { return std::strtol(hex.substr(i * 2, 2).c_str(), nullptr, 16) / 255.0; };
    return {byte(0), byte(1), byte(2), hex.size() == 8 ? byte(3) : 1.0};
  }

  // Lets an op switch a paint off explicitly, for instance when a template variable supplies the
  // fill. FillAndStroke asks this before the text could be looked up as a colour.
  static bool IsNone(const Json& v) { return v.is_null() || (v.is_string() && v.get<std::string>() == "none"); }

  // A paint is a colour or a gradient {"linear": [x0, y0, x1, y1] | "radial": [cx, cy, r] or
  // [cx0, cy0, r0, cx1, cy1, r1], "stops": [[offset, colour], ...]} in the op's coordinates.
  cairo_pattern_t* Paint(const Json& v, const std::string& where) const {
    if (!v.is_object()) {
      Rgba c = Colour(v, where);
      return cairo_pattern_create_rgba(c.r, c.g, c.b, c.a);
    }
    // A value that is not an array comes back as an empty list, so the length checks below report
    // it with the expected shape.
    auto numbers = [&](const Json& a, const char* what) {
      std::vector<double> n;
      if (a.is_array())
        for (const Json& x : a) {
          if (!x.is_number()) Fail(where, std::string("\"") + what + "\" must hold numbers");
          n.push_back(x.get<double>());
        }
      return n;
    };
    for (auto it = v.begin(); it != v.end(); ++it)
      if (it.key() != "linear" && it.key() != "radial" && it.key() != "stops")
        Fail(where, "unknown gradient key '" + it.key() + "'");
    cairo_pattern_t* p = nullptr;
    if (v.contains("linear")) {
      auto n = numbers(v["linear"], "linear");
      if (n.size() != 4) Fail(where, "\"linear\" is [x0, y0, x1, y1]");
      p = cairo_pattern_create_linear(n[0], n[1], n[2], n[3]);
    } else if (v.contains("radial")) {
      // Three numbers mean two circles with the same centre, the inner one of radius 0: [50, 50,
      // 40] runs from offset 0 at the centre to offset 1 on the ring 40 away.
      auto n = numbers(v["radial"], "radial");
      if (n.size() == 3)
        p = cairo_pattern_create_radial(n[0], n[1], 0, n[0], n[1], n[2]);
      else if (n.size() == 6)
        p = cairo_pattern_create_radial(n[0], n[1], n[2], n[3], n[4], n[5]);
      else
        Fail(where, "\"radial\" is [cx, cy, r] or [cx0, cy0, r0, cx1, cy1, r1]");
    } else {
      Fail(where, "a gradient needs \"linear\" or \"radial\"");
    }
    // From here on a bad stop can throw with the pattern already made, so the guard holds it until
    // release() hands it to the caller. The checks above fail before any pattern exists.
    std::unique_ptr<cairo_pattern_t, void (*)(cairo_pattern_t*)> guard(p, cairo_pattern_destroy);
    // An absent "stops" becomes a null value, which fails the array test; binding it to a const
    // reference keeps the temporary alive for the loop.
    const Json& stops = v.contains("stops") ? v["stops"] : Json();
    if (!stops.is_array() || stops.size() < 2) Fail(where, "a gradient needs at least two \"stops\"");
    for (const Json& s : stops) {
      if (!s.is_array() || s.size() != 2 || !s[0].is_number()) Fail(where, "a stop is [offset, colour]");
      Rgba c = Colour(s[1], where);
      cairo_pattern_add_color_stop_rgba(p, s[0].get<double>(), c.r, c.g, c.b, c.a);
    }
    return guard.release();
  }

  // The context takes its own reference to the pattern, so ours is dropped at once. Cairo fixes
  // the pattern to the transform in force at this call, which is why gradient coordinates follow
  // the op's rotation and scale.
  void SetSource(const Json& paint, const std::string& where) {
    cairo_pattern_t* p = Paint(paint, where);
    cairo_set_source(cr_, p);
    cairo_pattern_destroy(p);
  }

  // ---- ops -----------------------------------------------------------------------------------------

  void Op(const Json& op, const std::string& whereIn, int depth) {
    if (!op.is_object() || !op.contains("op") || !op["op"].is_string()) Fail(whereIn, "an op is an object with \"op\"");
    const std::string kind = op["op"].get<std::string>();
    const std::string where = whereIn + " (" + kind + ")";
    const std::set<std::string>* own = OpKeys(kind);
    if (!own) Fail(where, "unknown op");
    for (auto it = op.begin(); it != op.end(); ++it)
      if (!CommonKeys().count(it.key()) && !own->count(it.key())) Fail(where, "unknown key '" + it.key() + "'");

    // Confines the transform, source, line style, dash and font to this op. A throw skips the
    // matching restore, and DrawSprite then discards the whole context.
    cairo_save(cr_);
    Transform(op, where);
    // The drawing is passed as a callback so that WithEffects can run it directly or into an
    // off-screen group. Nested lists run inside it too, so a group's shadow and opacity apply to
    // its combined picture.
    WithEffects(op, where, [&] {
      if (kind == "group") {
        if (!op.contains("ops")) Fail(where, "missing \"ops\"");
        // Groups pass the depth on unchanged, as their nesting is already bounded by the recipe
        // text.
        Run(op["ops"], where, depth);
      } else if (kind == "repeat") {
        Repeat(op, where, depth);
      } else if (kind == "use") {
        Use(op, where, depth);
      } else {
        BuildPath(op, kind, where);
        FillAndStroke(op, kind, where);
      }
    });
    cairo_restore(cr_);
  }

  // translate, then rotate (degrees, clockwise) and scale about "about" (default: the sprite's centre).
  void Transform(const Json& op, const std::string& where) {
    // Applied first, so "about" is read in the moved coordinates.
    if (op.contains("translate")) {
      auto [x, y] = Point(op, "translate", where);
      cairo_translate(cr_, x, y);
    }
    if (!op.contains("rotate") && !op.contains("scale")) return;
    double ax = sprite_.width / 2.0, ay = sprite_.height / 2.0;
    if (op.contains("about")) std::tie(ax, ay) = Point(op, "about", where);
    // Cairo applies the latest transform to a point first, so these calls read backwards: anchor
    // to the origin, scale, rotate, move back. With scale 2 about (50, 50), the point (60, 50)
    // becomes (10, 0), then (20, 0), then (70, 50).
    cairo_translate(cr_, ax, ay);
    if (op.contains("rotate")) cairo_rotate(cr_, Rad(Num(op, "rotate", where)));
    if (op.contains("scale")) {
      double sx, sy;
      if (op["scale"].is_number()) {
        sx = sy = op["scale"].get<double>();
      } else {
        std::tie(sx, sy) = Point(op, "scale", where);
      }
      // A zero factor makes the matrix impossible to invert, which puts the context into an error
      // state. Negative factors pass and mirror: [-1, 1] flips left to right.
      if (sx == 0 || sy == 0) Fail(where, "\"scale\" must not be zero");
      cairo_scale(cr_, sx, sy);
    }
    cairo_translate(cr_, -ax, -ay);
  }

  // Shadows are offset silhouettes of what the op draws, painted beneath it; opacity fades the whole op.
  void WithEffects(const Json& op, const std::string& where, const std::function<void()>& draw) {
    // Brings the three accepted forms, absent, one object and a list, to a single list.
    Json shadows = op.contains("shadow") ? op["shadow"] : Json::array();
    if (shadows.is_object()) shadows = Json::array({shadows});
    if (!shadows.is_array()) Fail(where, "\"shadow\" is {\"offset\": [dx, dy], \"color\": c} or a list of them");
    double opacity = Num(op, "opacity", 1.0, where);
    if (opacity < 0 || opacity > 1) Fail(where, "\"opacity\" lies between 0 and 1");
    // A plain op needs no off-screen groups and draws straight onto the current target.
    if (shadows.empty() && opacity == 1.0) {
      draw();
      return;
    }
    // Every shadow is read before the drawing starts: a bad one fails the recipe before the op's
    // drawing is held in a pattern of ours (which a failure would leave behind).
    struct Shadow {
      double dx, dy;
      Rgba color;
    };
    std::vector<Shadow> read;
    for (const Json& s : shadows) {
      if (!s.is_object()) Fail(where, "a shadow is an object");
      for (auto it = s.begin(); it != s.end(); ++it)
        if (it.key() != "offset" && it.key() != "color") Fail(where, "unknown shadow key '" + it.key() + "'");
      // Without an offset the shadow falls 3 units down, and without a colour it is black at 0.3
      // alpha. Offsets are in the op's own coordinates, so a rotated op's shadow direction turns
      // with it.
      auto [dx, dy] = s.contains("offset") ? Point(s, "offset", where) : std::pair<double, double>{0, 3};
      read.push_back({dx, dy, s.contains("color") ? Colour(s["color"], where) : Rgba{0, 0, 0, 0.3}});
    }
    // The outer group collects shadows and content so that opacity fades them as one picture; the
    // inner group catches the content alone. Fading each part separately would let the shadow show
    // through the shape.
    cairo_push_group(cr_);
    cairo_push_group(cr_);
    draw();
    cairo_pattern_t* content = cairo_pop_group(cr_);
    for (const Shadow& s : read) {
      cairo_save(cr_);
      // The popped content lines up with the transform in force now, so moving the origin moves
      // the whole silhouette by the offset.
      cairo_translate(cr_, s.dx, s.dy);
      cairo_set_source_rgba(cr_, s.color.r, s.color.g, s.color.b, s.color.a);
      // Uses only the content's alpha and takes the colour from the source, so a half-transparent
      // shape casts a correspondingly fainter shadow.
      cairo_mask(cr_, content);
      cairo_restore(cr_);
    }
    // Content goes on after all the shadows, which are painted in list order with later ones on
    // top of earlier ones.
    cairo_set_source(cr_, content);
    cairo_paint(cr_);
    cairo_pattern_destroy(content);
    cairo_pop_group_to_source(cr_);
    cairo_paint_with_alpha(cr_, opacity);
  }

  // Copies of "ops", the k-th turned by k * step degrees about "about" (default: the sprite's centre)
  // and moved by k * offset: rims, rays, petals, rows of dots.
  void Repeat(const Json& op, const std::string& where, int depth) {
    if (!op.contains("ops")) Fail(where, "missing \"ops\"");
    if (!op.contains("count")) Fail(where, "missing \"count\"");
    int count = Whole(op, "count", 0, where);
    if (count < 1 || count > 256) Fail(where, "\"count\" lies between 1 and 256");
    // By default the copies share a full turn: count 8 gives a step of 45, so the last copy, k =
    // 7, sits at 315 degrees and none lands on the first again.
    double step = Num(op, "step", 360.0 / count, where);
    auto [dx, dy] = op.contains("offset") ? Point(op, "offset", where) : std::pair<double, double>{0, 0};
    double ax = sprite_.width / 2.0, ay = sprite_.height / 2.0;
    if (op.contains("about")) std::tie(ax, ay) = Point(op, "about", where);
    for (int k = 0; k < count; ++k) {
      cairo_save(cr_);
      // Starts each copy from the op's own transform, so rounding does not build up from copy to
      // copy. The offset is applied outside the rotation and keeps its direction: offset [10, 0]
      // puts copy 3 at 30 to the right whatever the step.
      cairo_translate(cr_, k * dx + ax, k * dy + ay);
      cairo_rotate(cr_, Rad(k * step));
      cairo_translate(cr_, -ax, -ay);
      Run(op["ops"], where + " copy " + std::to_string(k), depth);
      cairo_restore(cr_);
    }
  }

  void Use(const Json& op, const std::string& where, int depth) {
    if (depth >= kMaxTemplateDepth) Fail(where, "templates nest too deep (a template using itself?)");
    if (!op.contains("template") || !op["template"].is_string()) Fail(where, "missing \"template\"");
    std::string name = op["template"].get<std::string>();
    if (!collection_.templates.contains(name)) Fail(where, "unknown template '" + name + "'");
    const Json& t = collection_.templates[name];
    // A copy, so that this use can override defaults without touching the template. Both "params"
    // and "ops" can be indexed unchecked because NormaliseTemplate puts them in each template.
    Json vars = t["params"];
    if (op.contains("vars")) {
      if (!op["vars"].is_object()) Fail(where, "\"vars\" must be an object");
      for (auto it = op["vars"].begin(); it != op["vars"].end(); ++it) vars[it.key()] = it.value();
    }
    std::string inner = where + " template '" + name + "'";
    // Variables are filled in before the ops run, so the shape code sees only plain values. This
    // is the one place where the depth grows.
    Run(Substitute(t["ops"], vars, inner), inner, depth + 1);
  }

  void RoundedRect(double x, double y, double w, double h, double r) {
    // Limits the radius to half the shorter side: a 100 by 20 rectangle with radius 50 gets 10 and
    // becomes a pill. Negative radii become exactly 0 and take the plain rectangle path.
    r = std::max(0.0, std::min(r, std::min(w, h) / 2));
    if (r == 0) {
      cairo_rectangle(cr_, x, y, w, h);
      return;
    }
    cairo_new_sub_path(cr_);
    // Runs clockwise from the top right corner, since y grows downwards and -90 degrees points up.
    // Each cairo_arc first draws a line from the current point to its own start, which supplies
    // the straight edges.
    cairo_arc(cr_, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr_, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr_, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr_, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr_);
  }

  // Leaves the path open; the polygon branch closes it and the line branch does so on request.
  void PointList(const Json& pts, const std::string& where, size_t minimum) {
    if (!pts.is_array() || pts.size() < minimum)
      Fail(where, "\"points\" needs at least " + std::to_string(minimum) + " points [x, y]");
    bool first = true;
    for (const Json& p : pts) {
      auto [x, y] = Point(p, where, "points");
      if (first)
        cairo_move_to(cr_, x, y);
      else
        cairo_line_to(cr_, x, y);
      first = false;
    }
  }

  void BuildPath(const Json& op, const std::string& kind, const std::string& where) {
    // The current path is not part of what cairo_save and cairo_restore keep, so it has to be
    // cleared by hand or an earlier shape would be painted again.
    cairo_new_path(cr_);
    if (kind == "rect") {
      if (!op.contains("rect") || !op["rect"].is_array() || op["rect"].size() != 4) Fail(where, "\"rect\" is [x, y, w, h]");
      double v[4];
      for (int i = 0; i < 4; ++i) {
        if (!op["rect"][i].is_number()) Fail(where, "\"rect\" is [x, y, w, h]");
        v[i] = op["rect"][i].get<double>();
      }
      RoundedRect(v[0], v[1], v[2], v[3], Num(op, "radius", 0, where));
    } else if (kind == "circle") {
      auto [x, y] = Point(op, "c", where);
      cairo_new_sub_path(cr_);
      cairo_arc(cr_, x, y, Num(op, "r", where), 0, 2 * kPi);
      // Closing joins the two ends, so a stroke has no caps where the circle starts.
      cairo_close_path(cr_);
    } else if (kind == "ellipse") {
      auto [x, y] = Point(op, "c", where);
      auto [rx, ry] = Point(op, "r", where);
      if (rx <= 0 || ry <= 0) Fail(where, "radii must be positive");
      // The scale holds only while the unit circle is added. Path points are stored already
      // transformed, so they survive the restore, and the later stroke keeps an even width instead
      // of being stretched by rx and ry.
      cairo_save(cr_);
      cairo_translate(cr_, x, y);
      cairo_scale(cr_, rx, ry);
      cairo_new_sub_path(cr_);
      cairo_arc(cr_, 0, 0, 1, 0, 2 * kPi);
      cairo_close_path(cr_);
      cairo_restore(cr_);
    } else if (kind == "polygon" && op.contains("points")) {
      PointList(op["points"], where, 3);
      cairo_close_path(cr_);
    } else if (kind == "polygon" || kind == "star") {
      // Corners on circles about "c"; angle 0 puts the first corner straight up.
      auto [cx, cy] = Point(op, "c", where);
      double r = Num(op, "r", where);
      bool star = kind == "star";
      int corners = Whole(op, star ? "tips" : "sides", star ? 5 : 6, where);
      if (corners < 3 || corners > 64) Fail(where, "between 3 and 64 corners");
      double inner = star ? Num(op, "inner", r * 0.45, where) : r;
      // Angle 0 starts at -90 degrees, putting the first corner at (cx, cy - r).
      double start = Rad(Num(op, "angle", 0, where)) - kPi / 2;
      // A star alternates between the two radii: 5 tips give 10 steps of 36 degrees, even ones on
      // r and odd ones on inner. With r = 40 the default inner radius is 18.
      int steps = star ? corners * 2 : corners;
      for (int i = 0; i < steps; ++i) {
        double rr = (star && i % 2 == 1) ? inner : r;
        double a = start + 2 * kPi * i / steps;
        if (i == 0)
          cairo_move_to(cr_, cx + rr * std::cos(a), cy + rr * std::sin(a));
        else
          cairo_line_to(cr_, cx + rr * std::cos(a), cy + rr * std::sin(a));
      }
      cairo_close_path(cr_);
    } else if (kind == "line") {
      // Absent points are passed as null, so PointList reports them with its usual message.
      PointList(op.contains("points") ? op["points"] : Json(), where, 2);
      if (op.value("closed", false)) cairo_close_path(cr_);
    } else if (kind == "arc") {
      // Degrees, 0 at three o'clock, growing clockwise.
      auto [x, y] = Point(op, "c", where);
      double r = Num(op, "r", where);
      bool pie = op.value("pie", false);
      // Starting at the centre makes cairo_arc draw the first straight side, and closing draws the
      // second. Without "pie" only the curve itself is in the path.
      if (pie) cairo_move_to(cr_, x, y);
      // Cairo adds full turns to the end angle until it is not below the start, so from 350 to 10
      // sweeps 20 degrees through three o'clock.
      cairo_arc(cr_, x, y, r, Rad(Num(op, "from", 0, where)), Rad(Num(op, "to", 360, where)));
      if (pie) cairo_close_path(cr_);
    } else if (kind == "path") {
      if (!op.contains("d") || !op["d"].is_string()) Fail(where, "missing \"d\"");
      PathData(op["d"].get<std::string>(), where);
    } else if (kind == "text") {
      Text(op, where);
    }
  }

  // A subset of SVG path data: M L H V C Q Z, absolute (upper case) and relative (lower case).
  void PathData(const std::string& d, const std::string& where) {
    size_t i = 0;
    char cmd = 0;
    double x = 0, y = 0, sx = 0, sy = 0;
    auto skip = [&] {
      while (i < d.size() && (std::isspace(static_cast<unsigned char>(d[i])) || d[i] == ',')) ++i;
    };
    auto number = [&]() {
      skip();
      const char* begin = d.c_str() + i;
      char* end = nullptr;
      // strtod takes the longest number it can and stops there, so "10-5" reads as 10 and then -5
      // with no separator needed.
      double v = std::strtod(begin, &end);
      if (end == begin) Fail(where, "path data: number expected at " + std::to_string(i));
      i += static_cast<size_t>(end - begin);
      return v;
    };
    for (;;) {
      skip();
      if (i >= d.size()) break;
      if (std::isalpha(static_cast<unsigned char>(d[i]))) {
        cmd = d[i++];
        if (std::string("MmLlHhVvCcQqZz").find(cmd) == std::string::npos)
          Fail(where, std::string("path data: unsupported command '") + cmd + "'");
      } else if (cmd == 0) {
        Fail(where, "path data must start with a command");
      }
      bool rel = std::islower(static_cast<unsigned char>(cmd));
      // The base is taken once per command, so each point of a relative curve counts from the
      // command's starting point. "m10,10 5,0" moves to (10, 10) and then, as an implied "l",
      // draws to (15, 10).
      double ox = rel ? x : 0, oy = rel ? y : 0;
      switch (std::toupper(static_cast<unsigned char>(cmd))) {
        case 'M':
          x = ox + number();
          y = oy + number();
          cairo_move_to(cr_, x, y);
          sx = x;
          sy = y;
          cmd = rel ? 'l' : 'L';  // further pairs are lines
          break;
        case 'L':
          x = ox + number();
          y = oy + number();
          cairo_line_to(cr_, x, y);
          break;
        case 'H':
          x = ox + number();
          cairo_line_to(cr_, x, y);
          break;
        case 'V':
          y = oy + number();
          cairo_line_to(cr_, x, y);
          break;
        case 'C': {
          // Declarators are evaluated from left to right, which keeps the numbers in text order.
          // As arguments of one call their order of evaluation would be unspecified.
          double x1 = ox + number(), y1 = oy + number(), x2 = ox + number(), y2 = oy + number();
          x = ox + number();
          y = oy + number();
          cairo_curve_to(cr_, x1, y1, x2, y2, x, y);
          break;
        }
        case 'Q': {
          double qx = ox + number(), qy = oy + number();
          double ex = ox + number(), ey = oy + number();
          // Rewrites the quadratic curve as the equal cubic, whose controls lie two thirds of the
          // way from each end to the single control. From (0, 0) by (30, 60) to (60, 0) they are
          // (20, 40) and (40, 40). The old pen position is needed here, so x and y change only
          // afterwards.
          cairo_curve_to(cr_, x + 2.0 / 3 * (qx - x), y + 2.0 / 3 * (qy - y), ex + 2.0 / 3 * (qx - ex),
                         ey + 2.0 / 3 * (qy - ey), ex, ey);
          x = ex;
          y = ey;
          break;
        }
        case 'Z':
          cairo_close_path(cr_);
          x = sx;
          y = sy;
          // Z takes no numbers, so a letter must follow; repeating it on a stray number would loop
          // without consuming anything.
          cmd = 0;
          break;
      }
    }
  }

  // Toy text through fontconfig; "at" is the anchor, aligned by the ink box (centre/middle by default).
  void Text(const Json& op, const std::string& where) {
    if (!op.contains("text") || !op["text"].is_string()) Fail(where, "missing \"text\"");
    std::string text = op["text"].get<std::string>();
    std::string font = op.value("font", std::string("DejaVu Sans"));
    auto [x, y] = Point(op, "at", where);
    cairo_select_font_face(cr_, font.c_str(), op.value("italic", false) ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           op.value("bold", false) ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    // Face and size must be set before measuring, as the extents depend on both.
    cairo_set_font_size(cr_, Num(op, "size", 24, where));
    cairo_text_extents_t e;
    cairo_text_extents(cr_, text.c_str(), &e);
    std::string align = op.value("align", std::string("center"));
    std::string valign = op.value("valign", std::string("middle"));
    // The bearing is the distance from the pen origin to the ink's left edge. For x = 50, bearing
    // 2 and width 20, centring moves the origin to 38, so the ink spans 40 to 60. "left" keeps x
    // as the pen origin.
    if (align == "center")
      x -= e.x_bearing + e.width / 2;
    else if (align == "right")
      x -= e.x_bearing + e.width;
    else if (align != "left")
      Fail(where, "\"align\" is left, center or right");
    // y_bearing is negative for ink above the baseline. With bearing -18 and height 18, "middle"
    // puts the baseline 9 below the anchor and "top" puts it 18 below.
    if (valign == "middle")
      y -= e.y_bearing + e.height / 2;
    else if (valign == "top")
      y -= e.y_bearing;
    else if (valign == "bottom")
      y -= e.y_bearing + e.height;
    else if (valign != "baseline")
      Fail(where, "\"valign\" is top, middle, baseline or bottom");
    cairo_move_to(cr_, x, y);
    // Adds the glyph outlines to the path instead of painting them, so text takes gradients,
    // strokes and dashes like the other shapes.
    cairo_text_path(cr_, text.c_str());
  }

  // Paints the path left by BuildPath, fill first, so the inner half of the stroke covers the
  // fill's edge. The preserving calls keep the path for the second step, and the end clears it.
  void FillAndStroke(const Json& op, const std::string& kind, const std::string& where) {
    bool fill = op.contains("fill") && !IsNone(op["fill"]);
    bool stroke = op.contains("stroke") && !IsNone(op["stroke"]);
    if (kind == "line" && fill) Fail(where, "a line is stroked, not filled");
    if (!fill && !stroke) Fail(where, "needs a \"fill\" or a \"stroke\"");
    if (fill) {
      std::string rule = op.value("fillRule", std::string("winding"));
      if (rule != "winding" && rule != "evenodd") Fail(where, "\"fillRule\" is winding or evenodd");
      cairo_set_fill_rule(cr_, rule == "evenodd" ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
      SetSource(op["fill"], where);
      cairo_fill_preserve(cr_);
    }
    if (stroke) {
      double width = Num(op, "width", 2, where);
      if (width <= 0) Fail(where, "\"width\" must be positive");
      // The width is in the op's coordinates and therefore grows with its "scale".
      cairo_set_line_width(cr_, width);
      std::string cap = op.value("cap", std::string("round"));
      std::string join = op.value("join", std::string("round"));
      if (cap != "round" && cap != "butt" && cap != "square") Fail(where, "\"cap\" is round, butt or square");
      if (join != "round" && join != "miter" && join != "bevel") Fail(where, "\"join\" is round, miter or bevel");
      cairo_set_line_cap(cr_, cap == "butt" ? CAIRO_LINE_CAP_BUTT : cap == "square" ? CAIRO_LINE_CAP_SQUARE : CAIRO_LINE_CAP_ROUND);
      cairo_set_line_join(cr_, join == "miter" ? CAIRO_LINE_JOIN_MITER : join == "bevel" ? CAIRO_LINE_JOIN_BEVEL : CAIRO_LINE_JOIN_ROUND);
      if (op.contains("dash")) {
        std::vector<double> dashes;
        if (op["dash"].is_array())
          for (const Json& v : op["dash"])
            if (v.is_number() && v.get<double>() >= 0) dashes.push_back(v.get<double>());
        // Bad entries were left out above, so a difference in length reveals them: [4, "x"] keeps
        // one of two and fails.
        if (dashes.empty() || dashes.size() != op["dash"].size()) Fail(where, "\"dash\" is a list of lengths");
        cairo_set_dash(cr_, dashes.data(), static_cast<int>(dashes.size()), 0);
      }
      SetSource(op["stroke"], where);
      cairo_stroke_preserve(cr_);
    }
    cairo_new_path(cr_);
  }

  // Borrowed from DrawSprite; the context and both referenced objects must outlive the painter.
  cairo_t* cr_;
  const Collection& collection_;
  const SpriteRecipe& sprite_;
};

}  // namespace

// Creation results are not tested here: cairo returns an inert object on failure, and the error
// shows up in the status check after drawing.
cairo_surface_t* DrawSprite(const Collection& collection, const SpriteRecipe& sprite) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, sprite.width, sprite.height);
  cairo_t* cr = cairo_create(surface);
  // Unhinted outlines so the same recipe gives the same pixels whatever the font configuration.
  cairo_font_options_t* fo = cairo_font_options_create();
  cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(cr, fo);
  cairo_font_options_destroy(fo);
  try {
    Painter(cr, collection, sprite).Run(sprite.ops, collection.name + ": sprite '" + sprite.name + "'", 0);
  } catch (...) {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    throw;
  }
  // Cairo calls return no errors but leave the first one in the context, so a single check after
  // the drawing covers all of it. It must be read before the context is destroyed.
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  if (status != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    throw RecipeError(collection.name + ": sprite '" + sprite.name + "': cairo: " + cairo_status_to_string(status));
  }
  // Completes pending drawing so that the caller can read the pixels directly.
  cairo_surface_flush(surface);
  return surface;
}

}  // namespace artgen
