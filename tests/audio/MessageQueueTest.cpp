// The lock-free queues the device callback and the playback thread share. The
// bounded queue under them is covered through ThreadMessageQueue: order, the
// refusal when full and many laps around its slots.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <atomic>
#include <thread>
#include <tuple>
#include <vector>

#include "audio/PendingNotices.h"
#include "audio/ThreadMessageQueue.h"

namespace {

TEST(ThreadMessageQueueTest, GetReturnsMessagesInOrderAndZeroForQuit) {
  ThreadMessageQueue queue;
  queue.Attach();
  for (const ThreadMessage& message : {ThreadMessage{957, 1, 2}, {955, 0, 0}, {kQuitMessage, 0, 0}})
    ASSERT_TRUE(queue.Post(message));
  ThreadMessage first, second, quit;
  // Braces: the calls run in this order.
  EXPECT_EQ((std::tuple{queue.Get(first), queue.Get(second), queue.Get(quit), queue.Peek(quit)}),
            std::tuple(1, 1, 0, false));
  EXPECT_EQ(std::tuple(first.message, first.wParam, first.lParam, second.message), std::tuple(957u, 1u, 2, 955u));
}

// Several posters at once, the owner asleep in Get: nothing lost, nothing
// doubled, each poster's messages in its own order.
TEST(ThreadMessageQueueTest, ManyPostersOneSleepingReader) {
  constexpr int kPosters = 4, kEach = 20000;
  ThreadMessageQueue queue;
  queue.Attach();
  std::vector<std::thread> posters;
  for (int p = 0; p < kPosters; ++p) {
    posters.emplace_back([&queue, p] {
      for (int n = 0; n < kEach; ++n)
        while (!queue.Post({957, static_cast<uintptr_t>(p), n})) std::this_thread::yield();
    });
  }
  std::vector<intptr_t> nextExpected(kPosters, 0);
  ThreadMessage message;
  for (int received = 0; received < kPosters * kEach; ++received) {
    ASSERT_TRUE(queue.Get(message) == 1 && message.wParam < static_cast<uintptr_t>(kPosters));
    ASSERT_EQ(message.lParam, nextExpected[message.wParam]++);
  }
  for (auto& poster : posters) poster.join();
  EXPECT_FALSE(queue.Peek(message));
}

#ifndef _WIN32
// Our own queue's limit; a Windows thread queue holds thousands.
TEST(ThreadMessageQueueTest, PostFailsWhenFullInsteadOfWaiting) {
  ThreadMessageQueue queue;
  int posted = 0;
  while (queue.Post({957, 0, 0})) ++posted;
  ThreadMessage message;
  // Braces: taking one out comes before the post that needs its room.
  EXPECT_EQ((std::tuple{posted, queue.Peek(message), queue.Post({958, 0, 0})}), std::tuple(64, true, true));
}

// Only the Linux device keeps notices; it needs a queue that fills.
// A done notice that finds the queue full is kept, not lost, and reaches
// the queue before any later notice once there is room.
TEST(PendingNoticesTest, KeepsWhatAFullQueueRefusesAndPostsItFirstLater) {
  ThreadMessageQueue queue;
  while (queue.Post({955, 0, 0})) continue;
  PendingNotices<4> notices;
  notices.Post(queue, {957, 0, 1});
  notices.Post(queue, {957, 0, 2});
  EXPECT_EQ(notices.Count(), 2u);
  ThreadMessage message;
  std::vector<intptr_t> order;
  const auto drain = [&] {
    while (queue.Peek(message))
      if (message.message == 957) order.push_back(message.lParam);
  };
  ASSERT_TRUE(queue.Peek(message));  // room for one: the oldest kept notice takes it
  notices.Post(queue, {957, 0, 3});
  EXPECT_EQ(notices.Count(), 2u);
  drain();
  notices.Retry(queue);
  EXPECT_EQ(notices.Count(), 0u);
  drain();
  EXPECT_EQ(order, (std::vector<intptr_t>{1, 2, 3}));
}
#else
// waveOut is given the owner's thread id: posts reach that thread's queue
// and no other, and before an owner attaches there is nowhere to post.
TEST(ThreadMessageQueueTest, PostsGoToTheAttachedThreadOnly) {
  ThreadMessageQueue queue;
  EXPECT_EQ((std::tuple{queue.OwnerThreadId(), queue.Post({957, 0, 1})}), std::tuple(0u, false));
  std::atomic<uint32_t> ownerId{0};
  ThreadMessage received;
  std::thread owner([&] {
    queue.Attach();
    ownerId = GetCurrentThreadId();
    queue.Get(received);
  });
  while (queue.OwnerThreadId() == 0) std::this_thread::yield();
  ASSERT_TRUE(queue.Post({957, 3, 4}));
  owner.join();
  EXPECT_EQ(std::tuple(received.message, received.lParam, queue.OwnerThreadId()), std::tuple(957u, 4, ownerId.load()));
  EXPECT_FALSE(queue.Peek(received));  // nothing went to this thread
  queue.Detach();
  EXPECT_FALSE(queue.Post({957, 0, 5}));
}
#endif

}  // namespace
