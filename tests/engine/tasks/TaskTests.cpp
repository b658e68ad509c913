/*
 * Checks a coroutine type that starts running when called and hands its value or exception to
 * whoever awaits it or calls result(). Small coroutines in the anonymous namespace return, throw,
 * add and catch, and the tests chain them. Nothing here suspends for outside work, so a task is
 * already done when its call returns.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/tasks/Task.h"

using engine::Task;

namespace {

Task<int> answer() { co_return 42; }

Task<std::unique_ptr<std::string>> boxed(std::string text) { co_return std::make_unique<std::string>(text); }

Task<int> failing() {
    throw std::runtime_error("boom");
    // Never reached, but co_return makes this function a coroutine, so the exception is kept in
    // the task and not thrown at the caller.
    co_return 0;
}

Task<int> sumOf(Task<int> a, Task<int> b) { co_return co_await std::move(a) + co_await std::move(b); }

Task<std::string> catches() {
    try {
        co_await failing();
    } catch (const std::runtime_error& e) {
        co_return std::string("caught ") + e.what();
    }
    co_return "nothing";
}

}  // namespace

TEST(Task, RunsEagerlyToCompletionWhenNothingSuspends) {
    int steps = 0;
    auto body = [&]() -> Task<> {
        ++steps;
        co_return;
    };
    Task<> t = body();
    EXPECT_EQ(steps, 1);
    EXPECT_TRUE(t.isDone());
    EXPECT_FALSE(t.hasError());
}

TEST(Task, GivesResultsThroughAwaitAndResult) {
    auto t = sumOf(answer(), answer());
    ASSERT_TRUE(t.isDone());
    EXPECT_EQ(t.result(), 84);

    auto b = boxed("moved");
    auto outer = [](Task<std::unique_ptr<std::string>> inner) -> Task<std::string> {
        auto p = co_await std::move(inner);
        co_return *p;
    }(std::move(b));
    EXPECT_EQ(outer.result(), "moved");
}

TEST(Task, ExceptionsPropagateThroughAwaitAndResult) {
    auto f = failing();
    ASSERT_TRUE(f.isDone());
    EXPECT_TRUE(f.hasError());
    EXPECT_NE(f.error(), nullptr);
    EXPECT_THROW(f.result(), std::runtime_error);
    EXPECT_EQ(catches().result(), "caught boom");
}

TEST(Task, ResultOfAnEmptyTaskIsAProgrammingFault) {
    Task<int> empty;
    EXPECT_FALSE(empty.valid());
    EXPECT_THROW(empty.result(), std::logic_error);
}

TEST(Task, AwaitingAFinishedTaskByNameLeavesItsResultInPlace) {
    auto source = answer();
    auto reader = [](Task<int>& t) -> Task<int> {
        // Awaiting the task by name, without std::move, must leave the value in place: 42 is read
        // twice for 84, then once more by source.result().
        int first = co_await t;
        int second = co_await t;
        co_return first + second;
    };
    auto sum = reader(source);
    EXPECT_EQ(sum.result(), 84);
    EXPECT_EQ(source.result(), 42);
}
