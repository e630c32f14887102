/*
 * Runs the uploader against a collector in its own process and checks that queued events are
 * counted once each through outages, stalls, refusals and a full queue. A test opens the store and
 * queue, pushes events, starts an uploader on the queue, and then flushes the store frame by frame
 * until the collector's statistics and the queue show the expected state. Uploading goes on beside
 * those frames. Uploaders refer to the fixture's queue, so each is destroyed within its test,
 * before the queue and store.
 */
#include "analytics/uploader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <set>

#include "analytics/event_name_rules.h"
#include "analytics/upload_names.h"
#include "support/collector_process.h"
#include "support/temp_dir.h"
#include "support/upload_samples.h"

namespace {

using analytics::EventQueue;
using analytics::QueueLimits;
using analytics::Uploader;
using analytics::UploaderConfig;
using nlohmann::json;
using testing_support::CollectorProcess;
using testing_support::pumpUntil;

class UploaderTest : public ::testing::Test {
 protected:
  // Call this before push, frame or fast: the first two use the store and queue made here, and
  // fast copies the batch size from the limits kept here.
  void open(QueueLimits limits = {}) {
    limits_ = limits;
    store_ = std::make_unique<engine::PersistentStore>(dir_ / "coolfix.db");
    queue_ = std::make_unique<EventQueue>(*store_, limits);
  }

  // Quick to give up and quick to come back, so a test sees many rounds in little time.
  UploaderConfig fast(const std::string& url) const {
    UploaderConfig c;
    c.url = url;
    c.backoffBase = 0.04;
    c.backoffMax = 0.3;
    c.interval = 0;
    c.connectTimeoutMs = 1000;
    c.requestTimeoutMs = 2000;
    c.batchSize = limits_.batchSize;
    // A fixed seed repeats the same jitter in every run.
    c.seed = 7;
    return c;
  }

  Uploader::LogFn sink() {
    return [this](std::string_view level, std::string_view text) {
      // The lock lets the uploader log from another thread while a test counts lines.
      std::lock_guard lock(logMutex_);
      logs_.push_back("[" + std::string(level) + "] " + std::string(text));
    };
  }
  int logsWith(std::string_view fragment) {
    std::lock_guard lock(logMutex_);
    int n = 0;
    for (const auto& l : logs_) n += l.find(fragment) != std::string::npos;
    return n;
  }

  void frame() { ASSERT_TRUE(store_->flush()); }
  bool pump(const std::function<bool()>& done, double seconds = 20) {
    return pumpUntil([this] { frame(); }, done, seconds);
  }
  void push(int n, const std::string& prefix = "e") {
    for (int i = 0; i < n; ++i) queue_->push(prefix + std::to_string(i), 1000.0 + i, "s");
  }

  // The event ids the collector took (accepted or refused by name), each once, asserting no id came twice.
  static std::vector<int64_t> receivedIds(const json& stats) {
    std::vector<int64_t> ids;
    for (const auto& e : stats["events"]) ids.push_back(e["id"].get<int64_t>());
    for (const auto& e : stats["rejected"]) ids.push_back(e["id"].get<int64_t>());
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "an event was counted twice";
    return ids;
  }
  static size_t receivedCount(CollectorProcess& c) {
    const json s = c.stats();
    return s["events"].size() + s["rejected"].size();
  }
  // In a fresh database ids start at 1 and rise by one per push, so n pushed events should arrive
  // as exactly this list.
  static std::vector<int64_t> upTo(int64_t n) {
    std::vector<int64_t> v;
    for (int64_t i = 1; i <= n; ++i) v.push_back(i);
    return v;
  }

  testing_support::TempDir dir_{"coolfix-upload"};
  QueueLimits limits_;
  std::unique_ptr<engine::PersistentStore> store_;
  std::unique_ptr<EventQueue> queue_;
  std::mutex logMutex_;
  std::vector<std::string> logs_;
};

TEST_F(UploaderTest, CollectorUpTakesEveryEventOnceInBatches) {
  CollectorProcess collector;
  QueueLimits limits;
  limits.batchSize = 100;
  open(limits);
  push(250);
  Uploader up(*queue_, fast(collector.url()), sink());
  ASSERT_TRUE(pump([&] { return receivedCount(collector) == 250; })) << collector.stats().dump();
  ASSERT_TRUE(pump([&] { return queue_->queued() == 0; }));

  const json s = collector.stats();
  EXPECT_EQ(receivedIds(s), upTo(250));
  // 250 events at 100 a batch make 100, 100 and 50.
  EXPECT_EQ(s["batches"].size(), 3u);
  EXPECT_EQ(s["duplicates"], 0);
}

// The collector's own rules judge every text the game sends, as the real request body carries it.
TEST_F(UploaderTest, TheCollectorTakesEveryTextTheGameSendsWithItsPartsAndItsText) {
  CollectorProcess collector;
  open();
  const auto samples = testing_support::uploadSamples();
  std::vector<std::string> texts;
  for (const auto& sample : samples) texts.push_back(sample.text);
  // Names the collector takes as they are, and texts no template knows.
  for (const char* t : {"Admob_iAd_NoInventery_H_Ecpm", "Level_Start_MainMEnu", "Rewarded ad was clicked.",
                        "Admob:mediumBanner:Closed", "", "2nd"})
    texts.push_back(t);
  // Fails the collector's rules twice over, by its length and by its space.
  texts.push_back(std::string(60, 'x') + " y");
  for (const auto& t : texts) queue_->push(t, 1, "s");
  Uploader up(*queue_, fast(collector.url()), sink());
  // The count includes rejected events, so a refused name ends the wait and shows up in the check
  // below instead of running into the timeout.
  ASSERT_TRUE(pump([&] { return receivedCount(collector) == texts.size(); })) << collector.stats().dump();

  const json s = collector.stats();
  EXPECT_EQ(s["rejected"], json::array());
  EXPECT_EQ(logsWith("refuses"), 0);
  std::vector<json> events(s["events"].begin(), s["events"].end());
  // Ids follow the order of pushing, so after the sort events[i] belongs to texts[i].
  std::sort(events.begin(), events.end(), [](const json& a, const json& b) { return a["id"] < b["id"]; });
  ASSERT_EQ(events.size(), texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(texts[i]);
    const json& e = events[i];
    if (analytics::collectorRefuses(texts[i]).empty()) {
      EXPECT_EQ(e["name"], texts[i]);
      EXPECT_FALSE(e.contains("params"));
      continue;
    }
    ASSERT_TRUE(e.contains("params")) << e.dump();
    EXPECT_EQ(e["params"][analytics::ORIGINAL_TEXT], texts[i]);
    // Texts past the samples match no template; for them the original text is all there is to
    // compare.
    if (i >= samples.size()) continue;
    EXPECT_EQ(e["name"], samples[i].tmpl->name);
    // One parameter for each part, and one more for the original text.
    EXPECT_EQ(e["params"].size(), samples[i].parts.size() + 1);
    for (const auto& [part, value] : samples[i].parts) EXPECT_EQ(e["params"][part], value) << part;
  }
}

TEST_F(UploaderTest, CollectorDownKeepsEventsQueuedUntilItComesBack) {
  int port;
  {
    // Starting and stopping a collector yields a port that nothing listens on, and the one started
    // later takes the same port.
    CollectorProcess probe;
    port = probe.port();
  }
  open();
  push(30);
  Uploader up(*queue_, fast("http://127.0.0.1:" + std::to_string(port) + "/batch"), sink());
  ASSERT_TRUE(pump([&] { return up.stats().failures >= 3; }));
  EXPECT_EQ(up.stats().delivered, 0u);
  // A failed try leaves its events in the queue; they go once a collector has taken them.
  EXPECT_EQ(queue_->queued(), 30);
  EXPECT_EQ(logsWith("retrying with backoff"), 1) << "one line for an outage, not one a try";

  CollectorProcess back(port);
  ASSERT_TRUE(pump([&] { return receivedCount(back) == 30; }));
  EXPECT_EQ(receivedIds(back.stats()), upTo(30));
  ASSERT_TRUE(pump([&] { return queue_->queued() == 0; }));
  EXPECT_EQ(logsWith("takes batches again"), 1);
}

TEST_F(UploaderTest, FlakyCollectorStillGetsEachEventOnce) {
  CollectorProcess collector;
  // A stall outlasts the uploader's patience, so that batch is sent again under the same id.
  collector.control({{"modes", {"fail", "drop", "stall", "ok", "fail", "drop", "ok", "stall", "drop", "ok"}},
                     {"stall_seconds", 1.0}});
  QueueLimits limits;
  limits.batchSize = 40;
  open(limits);
  push(300);
  UploaderConfig c = fast(collector.url());
  // Well below the stall of 1 s, so the uploader gives up on a stalled request, while its timeout
  // still leaves ordinary answers time to arrive.
  c.requestTimeoutMs = 300;
  Uploader up(*queue_, c, sink());
  ASSERT_TRUE(pump([&] { return receivedCount(collector) == 300 && queue_->queued() == 0; }, 60))
      << collector.stats().dump();
  const json s = collector.stats();
  EXPECT_EQ(receivedIds(s), upTo(300));
  // 300 events at 40 a batch make seven full batches and one of 20. Retries reuse their batch, so
  // they add none.
  EXPECT_EQ(s["batches"].size(), 8u);
  // The collector keeps a stalled batch although its answer comes too late, so the retry is
  // recognised as a duplicate.
  EXPECT_GE(s["duplicates"].get<int>(), 2) << "both stalls should have been retried";
}

TEST_F(UploaderTest, RetriesWaitOutTheirBackoffAndACollectorsRetryAfter) {
  CollectorProcess collector;
  collector.control({{"modes", {"fail", "fail", "fail", "fail", "fail"}}, {"fail_status", 503}});
  open();
  push(1);
  UploaderConfig c = fast(collector.url());
  c.backoffBase = 0.1;
  c.backoffMax = 10;
  {
    // The inner scope ends this uploader before the collector's modes change, so the second half
    // starts with a new one and no earlier failures.
    Uploader up(*queue_, c, sink());
    ASSERT_TRUE(pump([&] { return receivedCount(collector) == 1; }));
  }
  json requests = collector.stats()["requests"];
  // Five failures, then the one that lands; a loaded machine may add a timed-out try, never take one away.
  ASSERT_GE(requests.size(), 6u);
  for (int k = 1; k < 6; ++k) {
    const double gap = requests[k]["time"].get<double>() - requests[k - 1]["time"].get<double>();
    // The ceilings are 0.1, 0.2, 0.4, 0.8 and 1.6 s, and jitter may halve them, so the fifth retry
    // comes at least 0.8 s after the try before it.
    const double ceiling = 0.1 * (1 << (k - 1));
    // Never sooner than the backoff allows; how the delays grow is BackoffTest's, free of the clock.
    EXPECT_GE(gap, ceiling / 2) << "try " << k;
  }

  // A collector that asks for a pause gets at least that.
  collector.control({{"modes", {"fail"}}, {"retry_after", 1}});
  push(1, "later");
  // With so small a base, a wait of a whole second has to come from the collector's request. The
  // cap of 10 s set above leaves room for it.
  c.backoffBase = 0.01;
  Uploader up(*queue_, c, sink());
  ASSERT_TRUE(pump([&] { return receivedCount(collector) == 2; }));
  requests = collector.stats()["requests"];
  // The last try told to wait (503 with Retry-After), and the one after it.
  size_t k = requests.size() - 1;
  while (k > 0 && requests[k]["status"] != 503) --k;
  ASSERT_LT(k + 1, requests.size()) << "no try after the one told to wait";
  EXPECT_GE(requests[k + 1]["time"].get<double>() - requests[k]["time"].get<double>(), 1.0);
}

TEST_F(UploaderTest, AStatusThatAsksForPatienceIsRetriedNotRefused) {
  open();
  push(3);
  for (const int status : {408, 429, 500, 503}) {
    SCOPED_TRACE(status);
    // Each status gets a new collector, so its count starts at zero, while the queue carries on
    // from the round before.
    CollectorProcess collector;
    collector.control({{"modes", {"fail", "ok"}}, {"fail_status", status}});
    Uploader up(*queue_, fast(collector.url()), sink());
    ASSERT_TRUE(pump([&] { return receivedCount(collector) == 3 && queue_->queued() == 0; }))
        << collector.stats().dump();
    EXPECT_EQ(queue_->refused(), 0);
    // Shows that the first try did meet the status under test, and the batch did not simply pass
    // at once.
    EXPECT_EQ(collector.stats()["requests"][0]["status"], status);
    // Gives the next status its three events to send.
    push(3, "again" + std::to_string(status));
  }
}

TEST_F(UploaderTest, RefusedBatchIsGivenUpAndTheNextOneGoes) {
  CollectorProcess collector;
  // The first request alone is refused; the second finds the list used up and is taken.
  collector.control({{"modes", {"refuse"}}});
  QueueLimits limits;
  limits.batchSize = 5;
  open(limits);
  push(10);
  Uploader up(*queue_, fast(collector.url()), sink());
  // The collector has one batch of five, yet the queue is empty: the refused batch has left it
  // too.
  ASSERT_TRUE(pump([&] { return receivedCount(collector) == 5 && queue_->queued() == 0; }));
  EXPECT_EQ(collector.stats()["requests"].size(), 2u) << "a refused batch is not sent again";
  EXPECT_EQ(queue_->refused(), 5);
  EXPECT_EQ(logsWith("refused batch"), 1);
}

TEST_F(UploaderTest, EventsDroppedAtTheCapAreToldToTheCollectorOnce) {
  CollectorProcess collector;
  QueueLimits limits;
  limits.maxQueued = 10;
  limits.batchSize = 4;
  open(limits);
  push(25);
  // This flush applies the cap before the uploader exists: 25 pushed less 10 kept makes 15
  // dropped, leaving e15 to e24.
  frame();
  ASSERT_EQ(queue_->dropped(), 15);
  Uploader up(*queue_, fast(collector.url()), sink());
  ASSERT_TRUE(pump([&] { return receivedCount(collector) == 10 && queue_->queued() == 0; }));
  const json s = collector.stats();
  // Ten events at 4 a batch need three batches. The total stays 15, so later batches do not report
  // the same drops again.
  EXPECT_EQ(s["dropped_reported"], 15);
  EXPECT_EQ(s["events"].front()["name"], "e15") << "the oldest were the ones dropped";
}

TEST_F(UploaderTest, FramesGoOnWhileAnUploadHangs) {
  CollectorProcess collector;
  collector.control({{"default", "stall"}, {"stall_seconds", 60}});
  open();
  push(5);
  UploaderConfig c = fast(collector.url());
  // Longer than the stall of 60 s, so the request hangs for the whole test and the uploader does
  // not give it up on its own.
  c.requestTimeoutMs = 120000;
  auto up = std::make_unique<Uploader>(*queue_, c, sink());
  // Waits until the request is really under way; otherwise the frames below might finish before
  // the upload starts.
  ASSERT_TRUE(pump([&] { return collector.stats()["in_flight"] == 1; }));
  // Were the main thread waiting on the upload, these frames would not end before the stall does.
  for (int i = 0; i < 300; ++i) {
    queue_->push("during", 0, "s");
    store_->setInt("frame", i);
    frame();
  }
  EXPECT_EQ(collector.stats()["in_flight"], 1) << "the upload should still be hanging";
  // The five events of the hanging batch still count as queued, since nothing has acknowledged
  // them: 5 + 300 = 305.
  EXPECT_EQ(queue_->queued(), 305);

  // Quitting does not wait for the hanging collector either.
  const auto before = std::chrono::steady_clock::now();
  // Destroying the uploader has to abandon the open request; waiting for the answer would take up
  // to 60 s.
  up.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10));
}

TEST(BackoffTest, DelaysStayWithinTheirDoublingWindowAndTheCap) {
  analytics::Backoff b(0.5, 8, 42);
  for (int failures = 1; failures <= 12; ++failures) {
    // The ceiling doubles from 0.5 through 1, 2 and 4 to 8 at the fifth failure and stays at the
    // cap from there.
    const double ceiling = std::min(8.0, 0.5 * (1 << (failures - 1)));
    double lo = 1e9, hi = 0;
    for (int i = 0; i < 200; ++i) {
      const double d = b.delay(failures);
      lo = std::min(lo, d);
      hi = std::max(hi, d);
    }
    EXPECT_GE(lo, ceiling / 2) << failures;
    EXPECT_LE(hi, ceiling) << failures;
    // Over 200 draws the spread must exceed a tenth of the ceiling, so a constant delay inside the
    // window would fail.
    EXPECT_GT(hi - lo, ceiling / 10) << "no jitter at " << failures;
  }
  // After one failure the window ends at 0.5 s, so a requested pause of 5 s overrides it.
  EXPECT_EQ(b.delay(1, 5.0), 5.0);
  EXPECT_EQ(b.delay(1, 100.0), 8.0) << "a collector's pause is kept within the cap";
}

}  // namespace
