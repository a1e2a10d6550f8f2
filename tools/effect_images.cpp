#include "tools/effect_images.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "effect/effect_state.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The light bends only sideways, by the left-to-right slope of the relief, so what shows is
// slope: shapes need steep, smooth sides that face left or right.

struct Point {
  double x, y;
};

struct Segment {
  Point a, b;
};

// A letter as the centre lines of its strokes, in a box 100 high with y growing downwards.
struct Glyph {
  char letter;
  double width;
  std::vector<Segment> strokes;
};

// Adds an arc of an ellipse (angles in degrees, 0 pointing right, 90 pointing down) as a
// run of short straight strokes.
void AddArc(std::vector<Segment>& strokes, Point centre, double rx, double ry, double from,
            double to) {
  constexpr int kPieces = 24;
  Point last{centre.x + rx * std::cos(from * kPi / 180),
             centre.y + ry * std::sin(from * kPi / 180)};
  for (int i = 1; i <= kPieces; ++i) {
    const double angle = (from + (to - from) * i / kPieces) * kPi / 180;
    const Point next{centre.x + rx * std::cos(angle), centre.y + ry * std::sin(angle)};
    strokes.push_back({last, next});
    last = next;
  }
}

Glyph MakeGlyph(char letter) {
  Glyph glyph{letter, 0, {}};
  auto& s = glyph.strokes;
  switch (letter) {
    case 'Q':
      glyph.width = 50;
      AddArc(s, {25, 50}, 25, 50, 0, 360);
      s.push_back({{30, 72}, {52, 104}});
      break;
    case 'U':
      glyph.width = 44;
      s.push_back({{0, 0}, {0, 72}});
      s.push_back({{44, 0}, {44, 72}});
      AddArc(s, {22, 72}, 22, 28, 0, 180);
      break;
    case 'I':
      glyph.width = 28;
      s.push_back({{14, 0}, {14, 100}});
      s.push_back({{0, 0}, {28, 0}});
      s.push_back({{0, 100}, {28, 100}});
      break;
    case 'L':
      glyph.width = 40;
      s.push_back({{0, 0}, {0, 100}});
      s.push_back({{0, 100}, {40, 100}});
      break;
    case 'M':
      glyph.width = 54;
      s.push_back({{0, 100}, {0, 0}});
      s.push_back({{0, 0}, {27, 64}});
      s.push_back({{27, 64}, {54, 0}});
      s.push_back({{54, 0}, {54, 100}});
      break;
    case 'E':
      glyph.width = 40;
      s.push_back({{0, 0}, {0, 100}});
      s.push_back({{0, 0}, {40, 0}});
      s.push_back({{0, 50}, {32, 50}});
      s.push_back({{0, 100}, {40, 100}});
      break;
    case 'R':
      glyph.width = 42;
      s.push_back({{0, 100}, {0, 0}});
      s.push_back({{0, 0}, {18, 0}});
      AddArc(s, {18, 26}, 24, 26, -90, 90);
      s.push_back({{18, 52}, {0, 52}});
      s.push_back({{16, 52}, {42, 100}});
      break;
    default:
      break;
  }
  return glyph;
}

double DistanceToSegment(Point p, const Segment& s) {
  const double dx = s.b.x - s.a.x;
  const double dy = s.b.y - s.a.y;
  const double lengthSquared = dx * dx + dy * dy;
  double t = lengthSquared > 0 ? ((p.x - s.a.x) * dx + (p.y - s.a.y) * dy) / lengthSquared : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (s.a.x + t * dx), p.y - (s.a.y + t * dy));
}

double SmoothStep(double edge0, double edge1, double x) {
  const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

constexpr std::string_view kName = "QUILLMERE";
constexpr double kLetterScale = 0.84;  // screen pixels per glyph unit
constexpr double kPenRadius = 9.0;     // half the thickness of every raised stroke
constexpr double kLetterGap = 7.0;     // between the outsides of neighbouring letters
constexpr double kLetterTop = 198.0;   // screen row of the glyph boxes' top
constexpr double kTrenchWidth = 16.0;  // how far out from a stroke the ground is sunk

// The raised strokes of the picture in screen pixels, in groups that lie close together: the
// name across the middle, and a ring with a stud inside it above and below it at each side
// and in the middle.
std::vector<std::vector<Segment>> ReliefStrokes() {
  std::vector<std::vector<Segment>> groups;
  std::vector<Glyph> glyphs;
  double total = kLetterGap * static_cast<double>(kName.size() - 1);
  for (char letter : kName) {
    glyphs.push_back(MakeGlyph(letter));
    total += glyphs.back().width * kLetterScale + 2 * kPenRadius;
  }
  double left = (kScreenWidth - total) / 2 + kPenRadius;
  for (const Glyph& glyph : glyphs) {
    std::vector<Segment>& placed = groups.emplace_back();
    for (const Segment& s : glyph.strokes) {
      placed.push_back({{left + s.a.x * kLetterScale, kLetterTop + s.a.y * kLetterScale},
                        {left + s.b.x * kLetterScale, kLetterTop + s.b.y * kLetterScale}});
    }
    left += glyph.width * kLetterScale + 2 * kPenRadius + kLetterGap;
  }

  // Kept clear of the left and right sides: a steep side there would look across into the
  // next or the previous row.
  for (const Point centre : {Point{112, 92}, Point{320, 92}, Point{528, 92}, Point{112, 388},
                             Point{320, 388}, Point{528, 388}}) {
    std::vector<Segment>& ornament = groups.emplace_back();
    AddArc(ornament, centre, 36, 36, 0, 360);
    ornament.push_back({centre, centre});
  }
  return groups;
}

// Distance from each screen pixel to the nearest stroke centre line; pixels far from every
// stroke keep a large value.
std::vector<double> StrokeDistance() {
  std::vector<double> distance(kScreenPixels, 1e9);
  const double reach = kPenRadius + kTrenchWidth + 2;
  for (const std::vector<Segment>& group : ReliefStrokes()) {
    double x0 = kScreenWidth, x1 = 0, y0 = kScreenHeight, y1 = 0;
    for (const Segment& s : group) {
      x0 = std::min({x0, s.a.x, s.b.x});
      x1 = std::max({x1, s.a.x, s.b.x});
      y0 = std::min({y0, s.a.y, s.b.y});
      y1 = std::max({y1, s.a.y, s.b.y});
    }
    // Only pixels within reach of the group's box matter.
    const int left = std::max(0, static_cast<int>(x0 - reach));
    const int right = std::min(kScreenWidth - 1, static_cast<int>(x1 + reach));
    const int top = std::max(0, static_cast<int>(y0 - reach));
    const int bottom = std::min(kScreenHeight - 1, static_cast<int>(y1 + reach));
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) {
        double& nearest = distance[y * kScreenWidth + x];
        for (const Segment& s : group) {
          nearest = std::min(nearest, DistanceToSegment({x + 0.5, y + 0.5}, s));
        }
      }
    }
  }
  return distance;
}

}  // namespace

std::vector<std::uint8_t> MakeReliefImage() {
  const std::vector<double> strokes = StrokeDistance();
  std::vector<std::uint8_t> relief(kScreenPixels);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const double d = strokes[y * kScreenWidth + x];
      // The ground sinks into a trench around each stroke, so the strokes rise from low down.
      const double ground = 10 + 90 * SmoothStep(kPenRadius, kPenRadius + kTrenchWidth, d);
      // Ripples spread from the middle over the open ground. They die away towards the left
      // and right sides, where a sideways look would wrap into another row.
      const double r = std::hypot(x - 320.0, y - 240.0);
      const double swell = SmoothStep(kPenRadius, kPenRadius + 6, d) *
                           SmoothStep(0, 48, std::min(x, kScreenWidth - 1 - x));
      double height = ground + 90 * swell * std::sin(2 * kPi * r / 18);
      // Strokes stand proud as rounded tubes with steep sides.
      const double across = std::min(1.0, d / kPenRadius);
      height = std::max(height, 10 + 245 * std::pow(1 - across * across, 0.75));
      relief[y * kScreenWidth + x] =
          static_cast<std::uint8_t>(std::clamp(std::lround(height), 0L, 255L));
    }
  }
  return relief;
}

std::vector<std::uint8_t> MakeLightImage() {
  std::vector<std::uint8_t> light(kSpritePixels);
  const double halfWidth = kSpriteWidth / 2.0;
  const double halfHeight = kSpriteHeight / 2.0;
  for (int y = 0; y < kSpriteHeight; ++y) {
    for (int x = 0; x < kSpriteWidth; ++x) {
      // Distance from the middle, 1 at the middle of each edge.
      const double dx = (x + 0.5 - halfWidth) / halfWidth;
      const double dy = (y + 0.5 - halfHeight) / halfHeight;
      const double r = std::min(1.0, std::sqrt(dx * dx + dy * dy));
      // A cone rather than a rounded glow: it changes by the same step everywhere, so a look
      // a few pixels sideways shades the relief as strongly at the middle as further out.
      const double glow = 1 - r;
      const bool edge = x == 0 || y == 0 || x == kSpriteWidth - 1 || y == kSpriteHeight - 1;
      light[y * kSpriteWidth + x] = edge ? 0 : static_cast<std::uint8_t>(std::lround(255 * glow));
    }
  }
  return light;
}
