// The game as a player meets it: the real binary, a real window on an X server, keys sent
// through XTest, pictures read back from the screen and sound from OpenAL's WAV output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game_run.h"
#include "support/bytes.h"
#include "support/machine_watch.h"
#include "support/support.h"

using namespace e2e;
using testing_support::program_time_s;
using testing_support::read_file;
using testing_support::read_lines;
using testing_support::ScratchDir;

namespace fs = std::filesystem;

namespace {

constexpr int kCell = 24;
constexpr int kCols = 20;
constexpr int kRows = 11;

std::string assets_source() { return testing_support::source_dir() + "/zarnel_assets"; }

// Where test pictures go for a person to look at.
std::string artifact(const std::string& name) {
  fs::create_directories(testing_support::binary_dir() + "/e2e-artifacts");
  return testing_support::binary_dir() + "/e2e-artifacts/" + name;
}

void link_assets(const ScratchDir& dir) {
  fs::create_directory_symlink(assets_source(), dir.file("zarnel_assets"));
}

// Mean absolute channel difference between a screen area and a sprite turned clockwise by
// quarter_turns, over the sprite's fully opaque pixels.
double sprite_score(const Image& frame, const Image& sheet, int sx, int sy, int w, int h,
                    int dx, int dy, int quarter_turns) {
  double sum = 0;
  int n = 0;
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      const uint8_t* s = sheet.px(sx + i, sy + j);
      if (s[3] != 255) continue;
      int x = i, y = j;
      switch (quarter_turns & 3) {
        case 1:
          x = w - 1 - j;
          y = i;
          break;
        case 2:
          x = w - 1 - i;
          y = h - 1 - j;
          break;
        case 3:
          x = j;
          y = h - 1 - i;
          break;
      }
      x += dx;
      y += dy;
      if (x < 0 || y < 0 || x >= static_cast<int>(frame.width) || y >= static_cast<int>(frame.height))
        return 1e9;
      const uint8_t* p = frame.px(x, y);
      sum += std::abs(p[0] - s[0]) + std::abs(p[1] - s[1]) + std::abs(p[2] - s[2]);
      n += 3;
    }
  }
  return n ? sum / n : 1e9;
}

double cell_score(const Image& frame, const Image& sheet, int sprite_x, int cx, int cy,
                  int quarter_turns) {
  return sprite_score(frame, sheet, sprite_x, 0, kCell, kCell, cx * kCell, cy * kCell,
                      quarter_turns);
}

struct Placement {
  int x = -1, y = -1, turns = -1;
  double score = 1e9;
};

// The cell and orientation where a sprite of the sheet's first row fits the frame best,
// searched within `radius` cells (across the wrapped edges) of (cx, cy).
Placement find_sprite(const Image& frame, const Image& sheet, int sprite_x, int cx = 0,
                      int cy = 0, int radius = kCols) {
  Placement best;
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx) {
      int x = ((cx + dx) % kCols + kCols) % kCols, y = ((cy + dy) % kRows + kRows) % kRows;
      if (std::abs(dx) >= kCols || std::abs(dy) >= kRows) continue;
      for (int t = 0; t < 4; ++t) {
        double s = cell_score(frame, sheet, sprite_x, x, y, t);
        if (s < best.score) best = {x, y, t, s};
      }
    }
  return best;
}

constexpr int kHeadX = 0, kBodyX = 24, kTailX = 48;
constexpr double kMatch = 14.0;  // mean channel error of a sprite drawn 1:1

bool is_blank(const Image& frame) {
  for (uint32_t y = 0; y < frame.height; ++y)
    for (uint32_t x = 0; x < frame.width; ++x)
      for (int c = 0; c < 3; ++c)
        if (frame.px(static_cast<int>(x), static_cast<int>(y))[c] > 8) return false;
  return true;
}

double title_score(const Image& frame, const Image& sheet, int* best_x) {
  double best = 1e9;
  for (int x = 316; x <= 334; ++x) {
    double s = sprite_score(frame, sheet, 0, 54, 128, 42, x, 16, 0);
    if (s < best) {
      best = s;
      *best_x = x;
    }
  }
  return best;
}

// Runs of digital silence (|sample| <= 2) at least min_len long: (start, length) in samples.
std::vector<std::pair<size_t, size_t>> silent_runs(const std::vector<int16_t>& pcm, size_t from,
                                                   size_t to, size_t min_len) {
  std::vector<std::pair<size_t, size_t>> runs;
  size_t start = from;
  bool in_run = false;
  for (size_t i = from; i < to; ++i) {
    bool quiet = std::abs(pcm[i]) <= 2;
    if (quiet && !in_run) {
      in_run = true;
      start = i;
    } else if (!quiet && in_run) {
      in_run = false;
      if (i - start >= min_len) runs.push_back({start, i - start});
    }
  }
  if (in_run && to - start >= min_len) runs.push_back({start, to - start});
  return runs;
}

size_t first_sound(const std::vector<int16_t>& pcm) {
  for (size_t i = 0; i < pcm.size(); ++i)
    if (std::abs(pcm[i]) > 2) return i;
  return pcm.size();
}

// Root-mean-square envelope in windows of `window` samples.
std::vector<double> envelope(const std::vector<int16_t>& pcm, size_t from, size_t count,
                             size_t window) {
  std::vector<double> env;
  for (size_t w = from; w + window <= std::min(pcm.size(), from + count); w += window) {
    double sum = 0;
    for (size_t i = w; i < w + window; ++i) sum += double(pcm[i]) * pcm[i];
    env.push_back(std::sqrt(sum / window));
  }
  return env;
}

double correlation(const std::vector<double>& a, const std::vector<double>& b) {
  size_t n = std::min(a.size(), b.size());
  if (n < 2) return 0;
  double ma = 0, mb = 0;
  for (size_t i = 0; i < n; ++i) ma += a[i], mb += b[i];
  ma /= n;
  mb /= n;
  double sab = 0, saa = 0, sbb = 0;
  for (size_t i = 0; i < n; ++i) {
    sab += (a[i] - ma) * (b[i] - mb);
    saa += (a[i] - ma) * (a[i] - ma);
    sbb += (b[i] - mb) * (b[i] - mb);
  }
  return sab / std::sqrt(saa * sbb + 1e-12);
}

// Best correlation of the music's envelope (from `music_from`) with the output's envelope
// starting near `out_from`, over `seconds`.
double music_match(const std::vector<int16_t>& out, size_t out_from,
                   const std::vector<int16_t>& music, size_t music_from, double seconds) {
  const size_t win = 441;  // 10 ms
  size_t count = static_cast<size_t>(seconds * 44100);
  std::vector<double> m = envelope(music, music_from, count, win);
  double best = -1;
  for (long lag = -30; lag <= 30; ++lag) {
    long start = static_cast<long>(out_from) + lag * static_cast<long>(win);
    if (start < 0) continue;
    best = std::max(best, correlation(envelope(out, static_cast<size_t>(start), count, win), m));
  }
  return best;
}

const std::vector<std::string> kOrderlyLog = {
    "INFO: Log initialized",
    "INFO: Video initialized",
    "INFO: Sound initialized",
    "INFO: Loading texture from file zarnel_assets/snake128.png",
    "INFO: Loading sound from file zarnel_assets/beat.wav",
    "INFO: Loading sound from file zarnel_assets/death.wav",
    "INFO: Loading sound stream zarnel_assets/Feather Waltz.ogg",
    "INFO: Sound closed",
    "INFO: Video closed",
    "INFO: Log closed",
};

struct Frame {
  double t;
  Image image;
};

// Frames last at least 16 ms; looking every few milliseconds sees each one without keeping
// the X server, which also carries the game's pictures, busy.
Image look(GameRun& game) {
  sleep_seconds(0.003);
  return game.grab();
}

// The timed checks of one test, judged as every timed check is (support/machine_watch.h): a
// check whose window saw the game, the X server or the test wait for a CPU longer than
// `limit_ms`, and failed, is set aside with its figures; under an emulator none counts. The
// test then ends as skipped, naming each check set aside.
class GameTiming {
 public:
  explicit GameTiming(pid_t game) : watch_(game) {}
  // Runs `checks`, a timed check of the moments from..to; whether they held.
  bool check(const std::string& what, double from, double to, double limit_ms,
             const std::function<void()>& checks) {
    const double waited = watch_.waited_ms(from, to);
    char figures[160];
    std::snprintf(figures, sizeof figures, "waited %.0f ms for a CPU in %.0f ms (allowed %.0f)",
                  waited, (to - from) * 1000, limit_ms);
    return timed_.check(what, waited > limit_ms, figures, checks);
  }
  // Runs `checks`, a timed check whose stall the test measured itself.
  bool check(const std::string& what, bool stalled, const std::string& figures,
             const std::function<void()>& checks) {
    return timed_.check(what, stalled, figures, checks);
  }
  // Whether a timed check of the moments from..to that fails would count.
  bool counts(double from, double to, double limit_ms) const {
    return testing_support::TimedChecks::counts(waited_ms(from, to) > limit_ms);
  }
  double waited_ms(double from, double to) const { return watch_.waited_ms(from, to); }
  // Whether a wait of `seconds` for the game, begun at `from`, is still on. The time the game,
  // the X server or the test waited for a CPU meanwhile is added (up to two minutes in all), so
  // a game the machine starved is not taken for one that does nothing; under an emulator both
  // are stretched as the game is slowed.
  bool waiting(double from, double seconds) const {
    const double now = now_seconds();
    return now < from + std::min(program_time_s(120),
                                 program_time_s(seconds) + watch_.waited_ms(from, now) / 1000);
  }
  void finish() const { timed_.finish(); }

 private:
  StallWatch watch_;
  testing_support::TimedChecks timed_;
};

// The silent runs of the capture that `allowed` does not allow (a gap in the music), judged as
// one timed check; whether there were none. Sample i of the capture is taken to have been played
// about i / 44100 s after `audio_t` (the device opens with the window). Stream buffers hold
// 186 ms: a run is put down to the machine when the game, the X server or the test waited more
// than 100 ms for a CPU around it, and the check is set aside when that holds for every one.
bool judge_gaps(GameTiming* timed, double audio_t,
                const std::vector<std::pair<size_t, size_t>>& runs,
                const std::function<bool(size_t at, size_t len)>& allowed) {
  std::string gaps;  // the first few, with the waits around them
  size_t count = 0, explained = 0;
  for (auto [at, len] : runs) {
    if (allowed(at, len)) continue;
    const double t = audio_t + at / 44100.0;
    const double waited = timed->waited_ms(t - 1.5, t + len / 44100.0 + 0.5);
    explained += waited > 100;
    if (++count <= 5) {
      char gap[120];
      std::snprintf(gap, sizeof gap, "%s%.0f ms at %.2f s (waited %.0f ms)", count > 1 ? ", " : "",
                    len * 1000.0 / 44100, at / 44100.0, waited);
      gaps += gap;
    }
  }
  char figures[200];
  std::snprintf(figures, sizeof figures,
                "%zu silences of 10 ms or more, %zu of them gaps, %zu of those beside waits for a "
                "CPU of more than 100 ms",
                runs.size(), count, explained);
  return timed->check("the music without a gap", count > 0 && explained == count,
                      figures + (count ? ": " + gaps + (count > 5 ? ", ..." : "") : ""),
                      [&] { EXPECT_EQ(count, 0u) << "gaps in the music: " << gaps; });
}

// After Escape was pressed at `down_t` and released `hold` seconds later: the game's exit
// status (-1 if it did not end). The game reads the keyboard once a frame: when the machine kept
// it from running through the whole hold, it never saw the key down, and the press is given
// again (up to four times). A game that had the time and still runs has failed to quit.
int exit_after_escape(GameRun& game, GameTiming* timed, double down_t, double hold) {
  for (int attempt = 1;; ++attempt) {
    const double up_t = now_seconds();
    for (double deadline = up_t + program_time_s(3); game.running() && now_seconds() < deadline;) {
      sleep_seconds(0.01);
    }
    if (!game.running() || attempt == 5) return game.wait_exit(program_time_s(10));
    // Frames come every 16 ms: a game that waited for a CPU less than half the hold ran many.
    // Under an emulator a frame takes many times as long, and a missed press proves nothing.
    if (timed->counts(down_t, up_t, hold * 500)) {
      return game.wait_exit(1);
    }
    down_t = now_seconds();
    game.key("Escape", true);
    sleep_seconds(hold);
    game.key("Escape", false);
  }
}

}  // namespace

// One session from start-up to Escape: the first picture, the title's fade, a key press,
// quitting, the log and the music.
TEST(GameEndToEnd, SessionFromStartToEscape) {
  ScratchDir dir;
  link_assets(dir);
  const Image sheet = load_png(assets_source() + "/snake128.png");
  ASSERT_EQ(sheet.width, 128u);
  GameRun game(dir.path());
  GameTiming timed(game.pid());
  ASSERT_TRUE(game.wait_window(program_time_s(20))) << game.stderr_text();
  const double window_t = now_seconds();

  // The first drawn frames: the snake's start body, tail to head at 180 degrees.
  std::vector<Frame> early;
  double first_frame_t = 0;
  for (const double from = now_seconds(); timed.waiting(from, 10);) {
    Image image = look(game);
    if (!is_blank(image)) {
      if (early.empty()) first_frame_t = now_seconds();
      if (early.empty() || image.rgba != early.back().image.rgba)
        early.push_back({now_seconds(), image});
      if (now_seconds() - first_frame_t > 0.3) break;
    }
  }
  ASSERT_FALSE(early.empty()) << "no frame was drawn";
  ASSERT_EQ(early.front().image.width, 480u);
  ASSERT_EQ(early.front().image.height, 264u);
  save_png(early.front().image, artifact("start.png"));
  // The background is the sheet's tile stretched over the window: the bottom rows, where the
  // snake is not yet, carry the tile's colours (the food may cover one cell of them).
  {
    const Image& f = early.front().image;
    double tile[3] = {0, 0, 0}, band[3] = {0, 0, 0};
    for (int y = 25; y < 47; ++y)
      for (int x = 1; x < 23; ++x)
        for (int c = 0; c < 3; ++c) tile[c] += sheet.px(x, y)[c] / (22.0 * 22.0);
    for (int y = 7 * kCell; y < static_cast<int>(f.height); ++y)
      for (int x = 0; x < static_cast<int>(f.width); ++x)
        for (int c = 0; c < 3; ++c)
          band[c] += f.px(x, y)[c] / double(f.width * (f.height - 7 * kCell));
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(band[c], tile[c], 12.0) << "background channel " << c;
  }
  // The clock starts with the window, so timed steps may come before the first picture that
  // can be seen (one per frame; the first frames of a slow build take a while): the start
  // body shows at (9, 5)..(11, 5) or a few cells further right along row 5.
  const Image& first = early.front().image;
  Placement head = find_sprite(first, sheet, kHeadX);
  ASSERT_LT(head.score, kMatch) << "no head in the first frame";
  EXPECT_EQ(head.y, 5);
  EXPECT_EQ(head.turns, 2) << "head not facing right";
  timed.check("the first picture", window_t, first_frame_t, 100,
              [&] { EXPECT_TRUE(head.x >= 11 && head.x <= 14) << "head at column " << head.x; });
  EXPECT_LT(cell_score(first, sheet, kBodyX, head.x - 1, 5, 2), kMatch)
      << "no body behind the head";
  bool tail_found = cell_score(first, sheet, kTailX, head.x - 2, 5, 2) < kMatch ||
                    (cell_score(first, sheet, kBodyX, head.x - 2, 5, 2) < kMatch &&
                     cell_score(first, sheet, kTailX, head.x - 3, 5, 2) < kMatch);
  EXPECT_TRUE(tail_found) << "no tail behind the body";

  // Holding Up: the press makes an immediate step straight on (right); the next timed step
  // goes up, and the head then faces up.
  sleep_seconds(std::max(0.0, first_frame_t + 0.8 - now_seconds()));
  head = find_sprite(game.grab(), sheet, kHeadX);
  ASSERT_LT(head.score, kMatch);
  EXPECT_EQ(head.y, 5);
  EXPECT_EQ(head.turns, 2);
  // Wait for a timed step, so the press lands well before the next one.
  double last_move_t = 0;
  for (const double from = now_seconds(); timed.waiting(from, 2);) {
    Placement p = find_sprite(look(game), sheet, kHeadX, head.x, head.y, 2);
    if (p.score < kMatch && (p.x != head.x || p.y != head.y)) {
      head = p;
      last_move_t = now_seconds();
      break;
    }
  }
  ASSERT_GT(last_move_t, 0) << "the snake does not move by itself";
  game.key("Up", true);
  double press_t = now_seconds();
  std::vector<std::pair<double, Placement>> moves;
  while (moves.size() < 2 && now_seconds() < press_t + 2) {
    Placement p = find_sprite(look(game), sheet, kHeadX, head.x, head.y, 2);
    if (p.score < kMatch && (p.x != head.x || p.y != head.y)) {
      moves.push_back({now_seconds(), p});
      head = p;
    }
    if (now_seconds() > press_t + 0.4) game.key("Up", false);
  }
  game.key("Up", false);
  // The order of the two steps holds unless the watcher missed a whole 128 ms step; how soon
  // the first one shows depends on all three processes getting a CPU at once, which on two
  // cores they seldom do for the whole window (35-60 ms of waiting is usual here).
  const double press_end = now_seconds();
  const bool turned_up = timed.check("the key press", press_t - 0.05, press_end, 100, [&] {
    ASSERT_EQ(moves.size(), 2u);
    Placement straight = moves[0].second, turned = moves[1].second;
    EXPECT_EQ(straight.y, 5);
    EXPECT_EQ(straight.turns, 2) << "after the press the head still faces right";
    EXPECT_EQ(turned.x, straight.x);
    EXPECT_EQ(turned.y, 4);
    EXPECT_EQ(turned.turns, 1) << "after the timed step the head faces up";
  });
  // Steps by the clock come 128 ms apart; the press came right after one.
  if (turned_up) {
    timed.check("the key press's timing", press_t - 0.05, press_end, 30, [&] {
      EXPECT_LT(moves[0].first - press_t, 0.1) << "the press did not step at once";
      EXPECT_GT(moves[1].first - moves[0].first, 0.06) << "the turn came before the timed step";
    });
  }

  // The title: near full strength half-way through its 5.5 s, at about (325, 16); gone after.
  sleep_seconds(std::max(0.0, first_frame_t + 2.75 - now_seconds()));
  Image mid = game.grab();
  save_png(mid, artifact("title.png"));
  int title_x = 0;
  double mid_score = title_score(mid, sheet, &title_x);
  // The picture on screen is the last one the game presented.
  const double mid_t = now_seconds();
  const bool mid_seen = timed.check("the title", mid_t - 0.5, mid_t, 100, [&] {
    EXPECT_LT(mid_score, 24.0) << "title not found near (320, 16)";
    EXPECT_NEAR(title_x, 325, 4);
  });
  sleep_seconds(std::max(0.0, first_frame_t + 6.2 - now_seconds()));
  Image late = game.grab();
  save_png(late, artifact("after-title.png"));
  int late_x = 0;
  double late_score = title_score(late, sheet, &late_x);
  // Compared with the title half-way through: only once that was seen.
  const double late_t = now_seconds();
  if (mid_seen) {
    timed.check("the title's end", late_t - 0.7, late_t, 100, [&] {
      EXPECT_GT(late_score, mid_score + 20) << "the title is still shown after 5.5 s";
    });
  }

  // Holding Escape does not quit; releasing it does, with status 0.
  const double escape_t = now_seconds();
  game.key("Escape", true);
  sleep_seconds(0.3);
  EXPECT_TRUE(game.running());
  game.key("Escape", false);
  EXPECT_EQ(exit_after_escape(game, &timed, escape_t, 0.3), 0);
  EXPECT_EQ(read_lines(game.log_path()), kOrderlyLog);

  // The music plays from start-up to shutdown without a gap.
  std::vector<int16_t> out = load_pcm_mono(game.wav_path());
  std::vector<int16_t> music = load_pcm_mono(assets_source() + "/Feather Waltz.ogg");
  ASSERT_GT(out.size(), 44100u * 6);
  size_t start = first_sound(out);
  timed.check("the music's start", window_t, window_t + 1, 100,
              [&] { EXPECT_LT(start, 44100u) << "music starts late"; });
  // Shutdown stops the mix at some point in the last half second.
  size_t end = out.size() - 22050;
  const bool unbroken = judge_gaps(&timed, window_t, silent_runs(out, start, end, 441),
                                   [](size_t, size_t) { return false; });
  // The music's shape, once nothing broke it up.
  if (unbroken) {
    EXPECT_GT(music_match(out, start, music, first_sound(music), 5.0), 0.8)
        << "the output does not follow the music";
  }
  timed.finish();
}

TEST(GameEndToEnd, TerminateQuitsInOrder) {
  ScratchDir dir;
  link_assets(dir);
  GameRun game(dir.path());
  ASSERT_TRUE(game.wait_window(program_time_s(20))) << game.stderr_text();
  sleep_seconds(1.0);
  game.terminate();
  EXPECT_EQ(game.wait_exit(program_time_s(10)), 0);
  EXPECT_EQ(read_lines(game.log_path()), kOrderlyLog);
}

// The music keeps streaming past its end: the only silence is the padding of the last
// buffer, and then it starts again from the beginning.
TEST(GameEndToEnd, MusicLoopsSeamlessly) {
  ScratchDir dir;
  link_assets(dir);
  std::vector<int16_t> music = load_pcm_mono(assets_source() + "/Feather Waltz.ogg");
  double music_seconds = music.size() / 44100.0;
  ASSERT_GT(music_seconds, 30.0);
  GameRun game(dir.path());
  GameTiming timed(game.pid());
  ASSERT_TRUE(game.wait_window(program_time_s(20))) << game.stderr_text();
  const double window_t = now_seconds();
  sleep_seconds(music_seconds + 4.0);
  const double escape_t = now_seconds();
  game.key("Escape", true);
  sleep_seconds(0.1);
  game.key("Escape", false);
  ASSERT_EQ(exit_after_escape(game, &timed, escape_t, 0.1), 0);

  std::vector<int16_t> out = load_pcm_mono(game.wav_path());
  size_t start = first_sound(out);
  size_t loop_at = start + music.size() - first_sound(music);
  ASSERT_GT(out.size(), loop_at + 44100u * 3);
  // A silence may only sit at the loop point and is shorter than one stream buffer (8192
  // frames): the padding of the last buffer.
  const bool unbroken = judge_gaps(
      &timed, window_t, silent_runs(out, start, out.size() - 22050, 441),
      [&](size_t at, size_t len) {
        return std::abs(double(at) - double(loop_at)) <= 44100 * 0.5 && len <= 8192u + 441u;
      });
  // After the loop point the output follows the music's beginning again (unless the machine
  // broke the music up).
  if (unbroken) {
    EXPECT_GT(music_match(out, loop_at + 4410, music, first_sound(music) + 4410, 2.5), 0.8);
  }
  timed.finish();
}

// A music file with one damaged page (a byte changed, its checksum left stale): the game starts
// and plays, the warning naming the page stands once in the log right after the music's load,
// and what is heard follows the music as the reference decoder plays the damaged file (sox
// decodes with libvorbis), across the hole a second into it.
TEST(GameEndToEnd, DamagedMusicPageIsSkippedWithAWarning) {
  ScratchDir dir;
  fs::copy(assets_source(), dir.file("zarnel_assets"));
  const std::string music_path = dir.file("zarnel_assets/Feather Waltz.ogg");
  std::vector<std::string> pages = testing_support::ogg_split_pages(read_file(music_path));
  constexpr size_t kPage = 4;  // the fifth page, the third of audio: about 1.2 s in
  ASSERT_GT(pages.size(), kPage + 1);
  size_t at = 0;
  for (size_t i = 0; i < kPage; ++i) at += pages[i].size();
  pages[kPage][pages[kPage].size() / 2] ^= 0x5A;
  std::string damaged;
  for (const std::string& page : pages) damaged += page;
  testing_support::write_file(music_path, damaged);

  GameRun game(dir.path());
  GameTiming timed(game.pid());
  ASSERT_TRUE(game.wait_window(20)) << game.stderr_text();
  const double window_t = now_seconds();
  sleep_seconds(4.0);
  const double escape_t = now_seconds();
  game.key("Escape", true);
  sleep_seconds(0.1);
  game.key("Escape", false);
  ASSERT_EQ(exit_after_escape(game, &timed, escape_t, 0.1), 0);

  std::vector<std::string> expected_log = kOrderlyLog;
  const auto loaded = std::find(expected_log.begin(), expected_log.end(),
                                "INFO: Loading sound stream zarnel_assets/Feather Waltz.ogg");
  expected_log.insert(loaded + 1, "WARNING: Skipping damaged page " + std::to_string(kPage + 1) +
                                      " (byte " + std::to_string(at) +
                                      ") of zarnel_assets/Feather Waltz.ogg: its checksum fails");
  EXPECT_EQ(read_lines(game.log_path()), expected_log);

  std::vector<int16_t> out = load_pcm_mono(game.wav_path());
  const std::vector<int16_t> music = load_pcm_mono(music_path);
  ASSERT_GT(out.size(), 44100u * 3);
  const size_t start = first_sound(out);
  // No silence at all: the hole of the skipped page is shorter than the 10 ms a silence needs.
  const bool unbroken = judge_gaps(&timed, window_t, silent_runs(out, start, out.size() - 22050, 441),
                                   [](size_t, size_t) { return false; });
  if (unbroken) {
    const double match = music_match(out, start, music, first_sound(music), 2.8);
    const std::vector<int16_t> whole = load_pcm_mono(assets_source() + "/Feather Waltz.ogg");
    const double whole_match = music_match(out, start, whole, first_sound(whole), 2.8);
    std::printf("the output's envelope against the damaged music's: %.3f, the whole one's: %.3f\n",
                match, whole_match);
    EXPECT_GT(match, 0.8) << "the output does not follow the music";
    EXPECT_GT(match, whole_match) << "the output follows the music without its hole";
  }
  timed.finish();
}

// A missing or broken asset ends the game with the reason in the log and on standard error
// and a non-zero status.
TEST(GameEndToEnd, MissingOrBrokenAssetIsFatal) {
  const std::vector<std::string> assets = {"snake128.png", "beat.wav", "death.wav",
                                           "Feather Waltz.ogg"};
  for (const std::string& asset : assets) {
    for (bool missing : {true, false}) {
      SCOPED_TRACE(asset + (missing ? " missing" : " broken"));
      ScratchDir dir;
      fs::copy(assets_source(), dir.file("zarnel_assets"));
      std::string target = dir.file("zarnel_assets/" + asset);
      if (missing) {
        fs::remove(target);
      } else {
        // Keep the first bytes of the file and garble the rest.
        std::string bytes = read_file(target).substr(0, 16);
        testing_support::write_file(target, bytes + std::string(64, '\x5a'));
      }
      GameRun game(dir.path());
      int status = game.wait_exit(program_time_s(30));
      EXPECT_NE(status, 0);
      EXPECT_NE(status, -1) << "the game did not end";
      std::vector<std::string> log = read_lines(game.log_path());
      ASSERT_GE(log.size(), 3u);
      EXPECT_EQ(log.back(), "INFO: Log closed");
      const std::string& error = log[log.size() - 2];
      EXPECT_EQ(error.rfind("ERROR: ", 0), 0u) << error;
      if (missing) {
        EXPECT_NE(error.find(asset), std::string::npos) << error;
      }
      EXPECT_NE(game.stderr_text().find(error), std::string::npos) << game.stderr_text();
    }
  }
}
