#pragma once
// Helpers for the tests of a move: a board full of normal pieces, the time at which each cell's piece
// was destroyed, and a fine clock step for timings in hundredths of a second.
#include <cmath>
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "PuzzleFixture.h"
#include "engine/QKVRelay.h"
#include "runtime/Time.h"

namespace puzzletest {

// The time, since it was made, at which each cell's piece was destroyed (its first destroy).
class HitClock {
 public:
  HitClock() : start_(rt::Time::timeAsDouble()) {
    id_ = QKVRelay::OnPieceDestroy.Add([this](GamePiece* gp) {
      if (!gp || !gp->Owner()) return;
      hits_.emplace(gp->Owner()->PT, rt::Time::timeAsDouble() - start_);
    });
  }
  ~HitClock() { QKVRelay::OnPieceDestroy.Remove(id_); }
  bool Hit(Point pt) const { return hits_.count(pt) > 0; }
  double At(Point pt) const {
    auto it = hits_.find(pt);
    return it == hits_.end() ? -1.0 : it->second;
  }
  int Count() const { return static_cast<int>(hits_.size()); }
  double Last() const {
    double last = 0;
    for (const auto& [pt, t] : hits_) last = std::max(last, t);
    return last;
  }

 private:
  struct Less {
    bool operator()(const Point& a, const Point& b) const { return a.Y != b.Y ? a.Y < b.Y : a.X < b.X; }
  };
  double start_;
  int id_ = 0;
  std::map<Point, double, Less> hits_;
};

// The sounds started while the clock runs through MoveTest::Advance, with their start times.
struct SoundStart {
  std::string clip;
  double at = 0;
  float volume = 0;
};

// A fine clock for timings in hundredths of a second that notes every sound started while it runs.
class MoveClock {
 public:
  static constexpr double kStep = 0.005;
  std::vector<SoundStart> sounds;
  // The starts of one clip, as times since the first of them.
  std::vector<double> Starts(const std::string& clip) const {
    std::vector<double> out;
    for (const auto& s : sounds)
      if (s.clip == clip) out.push_back(s.at);
    for (size_t i = out.size(); i-- > 0;) out[i] -= out.front();
    return out;
  }
  int Plays(const std::string& clip) const { return static_cast<int>(Starts(clip).size()); }
  // Runs the manual clock for `seconds` in steps of 5 ms.
  void Advance(double seconds) {
    const int frames = std::max(1, static_cast<int>(std::lround(seconds / kStep)));
    for (int i = 0; i < frames; ++i) Tick();
  }
  // One step of 5 ms.
  void Tick() {
    rt::Application::Step(kStep);
    NoteSounds();
  }
  // Sounds that started since the last look.
  void NoteSounds() {
    const double now = rt::Time::timeAsDouble();
    for (const auto& v : rt::Audio::Voices()) {
      const long long key = static_cast<long long>(v.sourceId) * 1000003LL + std::llround((now - v.playedFor) * 1000.0);
      if (!seen_.insert(key).second) continue;
      sounds.push_back({v.clip, now - v.playedFor, v.volume});
    }
  }

 private:
  std::set<long long> seen_;
};

class MoveTest : public PuzzleTest, public MoveClock {
 protected:
  using MoveClock::kStep;
  // Every cell an ordinary cell with a normal piece of that colour.
  void FillBoard(int color = 0) {
    LayBasicBoard();
    for (Board* b : gm->Boards()) b->ResetPiece(Normal(), color, -1);
  }
};

}  // namespace puzzletest
