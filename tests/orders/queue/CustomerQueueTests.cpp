// The 3D customer queue on a stepped clock, without a renderer: customers placed and walking
// in, the departure of a served customer and the move-up behind it at their times, the puff's
// life, the pixel scale of the viewport, the template a customer id picks, and the queue
// following the orders when they change under it (a delivery during a move, a walk-in whose
// record moves, a shorter list).
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/render3d/Camera.h"
#include "engine/scene/Layers.h"
#include "engine/ui/UI.h"
#include "orders/model/SnapshotOrdersData.h"
#include "orders/queue/CustomerOrderQueue3DController.h"
#include "orders/queue/StarterPrefabMorbleVisual.h"
#include "tests/orders/support/OrdersRig.h"

namespace {

using Drevikon::Orders::CustomerOrderPtr;
using Drevikon::Orders::CustomerOrderQueue3DController;
using Drevikon::Orders::CustomerOrderService;
using Drevikon::Orders::StarterPrefabMorbleVisual;
using Queue = CustomerOrderQueue3DController;

// Records what the customer queue reports, with the time of each report, so tests can compare the
// order and timing of arrivals, shifts and departures with a clock they step themselves. The
// fixture starts an order service, builds the queue on top of it and attaches listeners that
// append to one list. Tests then change the orders through the service and let frames pass, since
// the queue follows the service's active orders. Slot i is expected to hold the customer of active
// order i once all movement has ended.
struct Happening {
    std::string what;
    double at;  // seconds of the stepped clock since the delivery
};

class CustomerQueue : public orders_tests::OrdersRig {
protected:
    void SetUp() override {
        OrdersRig::SetUp();
        engine::Layers::define(8, Queue::LayerName);
        // No 3D catalogue here: every customer is the starter figure.
        engine::Templates::registerTemplate(Queue::FallbackStarterTemplate, [](engine::GameObject&) {});
    }
    CustomerOrderService& threeOrders() {
        auto& service = startService({dough, flour});
        EXPECT_EQ(service.ActiveOrders().size(), 3u);
        return service;
    }
    // Listeners are attached after Build and before the first step. The test for orders that
    // already exist still records all its arrivals, so a test has to step once before it looks at
    // the slots.
    Queue& queue() {
        Queue& q = Queue::Build(nullptr);
        q.OnCustomerArrivedAtSlot.add([this](int slot, CustomerOrderPtr) { note("arrived " + std::to_string(slot)); });
        q.OnCustomerShiftedSlot.add(
            [this](int from, int to, CustomerOrderPtr) { note("shifted " + std::to_string(from) + ">" + std::to_string(to)); });
        q.OnCustomerDepartedSlot.add([this](int slot) { note("departed " + std::to_string(slot)); });
        q.OnQueueShiftCompleted.add([this](int vacant) { note("completed " + std::to_string(vacant)); });
        return q;
    }
    // Times count from zero, which a test moves to the moment of delivery. Until then they count
    // from the clock's own start.
    void note(const std::string& what) { happened.push_back({what, seconds() - zero}); }
    double seconds() const { return clock->monotonicSeconds(); }
    int count(const std::string& what) const {
        int n = 0;
        for (const auto& h : happened) n += h.what == what ? 1 : 0;
        return n;
    }
    // One more order, drawn as the service draws them.
    void generate(CustomerOrderService& service) {
        // The order may arrive some frames after the request, so this waits until the list is
        // longer than before. Call it with a free slot: the service stops at three active orders,
        // and a full list would never grow.
        const size_t before = service.ActiveOrders().size();
        engine::Tasks::run(service.GenerateAndAddOrderAsync());
        ASSERT_TRUE(stepUntil([&] { return service.ActiveOrders().size() > before; }));
    }
    const Happening* find(const std::string& what) const {
        for (const auto& h : happened)
            if (h.what == what) return &h;
        return nullptr;
    }
    // Looks at the first count slots and says nothing of those behind them, so tests check a
    // vacated slot separately.
    static bool allAtSlots(const Queue& q, int count) {
        for (int i = 0; i < count; ++i)
            if (!q.IsSlotOccupied(i)) return false;
        return true;
    }
    // The search is by name and stops at one object, so the answer is 0 or 1 even if two puffs
    // exist together.
    static int puffs() { return engine::SceneManager::findObject("CustomerDepartPuff") ? 1 : 0; }

    const orders_tests::Elements::ElementConfigPtr dough = orders_tests::kind("dough", "03_Dough_Ball");
    const orders_tests::Elements::ElementConfigPtr flour = orders_tests::kind("flour", "02_Flour");
    std::vector<Happening> happened;
    double zero = 0.0;
};

TEST_F(CustomerQueue, OrdersThatAlreadyExistStandAtTheirSlotsAtOnceFacingFront) {
    auto& service = threeOrders();
    Queue& q = queue();
    step();
    ASSERT_TRUE(allAtSlots(q, 3));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(q.GetOrderAtSlot(i), service.ActiveOrders()[static_cast<size_t>(i)]);
        ASSERT_NE(q.GetMorbleTransformAtSlot(i), nullptr);
        EXPECT_EQ(q.GetMorbleTransformAtSlot(i)->gameObject().layer(), 8) << "not on the queue's layer";
    }
    EXPECT_EQ(happened.size(), 3u);
    EXPECT_EQ(happened[0].what, "arrived 0");
    EXPECT_EQ(happened[2].what, "arrived 2");
    // Slots outside the queue, past its end or negative, are answered as empty.
    EXPECT_EQ(q.GetOrderAtSlot(3), nullptr);
    EXPECT_FALSE(q.IsSlotOccupied(-1));
}

TEST_F(CustomerQueue, ServingTheFrontCustomerOfThreeMovesTheOthersUpOnTime) {
    auto& service = threeOrders();
    Queue& q = queue();
    step();
    // Drops the three arrivals of the first step, so that the list holds just what the delivery
    // causes.
    happened.clear();
    // Set before the delivery, because the departure is reported during that call and is expected
    // at time 0.
    zero = seconds();
    ASSERT_TRUE(service.ForceFulfillOrder(service.ActiveOrders()[0]));
    EXPECT_TRUE(q.IsShiftingQueue());
    EXPECT_EQ(q.ExitingCount(), 1u) << "the served customer plays its action";
    runFor(1.6);
    // Events can fall on frame boundaries only, so a report may be one frame of 1/60 s off, with a
    // small margin for rounding.
    constexpr double frame = 1.0 / 60 + 1e-6;
    // The first shift comes at 0.65 s, when the served customer's action is over, and the rest
    // follow at steps of 0.3 s: 0.65 + 0.3 = 0.95 and 0.95 + 0.3 = 1.25. The completion names slot
    // 2, the one left vacant. The run of 1.6 s above covers the whole sequence.
    const struct {
        const char* what;
        double at;
    } expected[] = {{"departed 0", 0.0}, {"shifted 1>0", 0.65}, {"shifted 2>1", 0.95}, {"completed 2", 1.25}};
    // The full timeline goes into the trace, so a failed time shows where the other events landed.
    std::string all;
    for (const auto& h : happened) all += h.what + " @" + std::to_string(h.at) + "; ";
    for (const auto& e : expected) {
        SCOPED_TRACE(std::string(e.what) + " in " + all);
        const Happening* h = find(e.what);
        ASSERT_NE(h, nullptr);
        EXPECT_GE(h->at, e.at - frame);
        EXPECT_LE(h->at, e.at + frame);
    }
    EXPECT_FALSE(q.IsShiftingQueue());
    EXPECT_EQ(q.ExitingCount(), 0u);
    EXPECT_TRUE(allAtSlots(q, 2)) << "the two behind walked up";
    EXPECT_FALSE(q.IsSlotOccupied(2));
    EXPECT_EQ(q.GetOrderAtSlot(0), service.ActiveOrders()[0]);
}

TEST_F(CustomerQueue, TheServedCustomerTurnsIntoAPuffThatIsGoneTwoSecondsLater) {
    auto& service = threeOrders();
    Queue& q = queue();
    step();
    auto* served = &q.GetMorbleTransformAtSlot(0)->gameObject();
    // The object is destroyed during the test, so its life is followed through a handle, which can
    // still be asked after the object has gone. The plain pointer must not be used from then on.
    const auto servedHandle = served->handle();
    ASSERT_TRUE(service.ForceFulfillOrder(service.ActiveOrders()[0]));
    // The action ends at about 0.65 s, between the checks at 0.6 and 0.7. The puff starts there,
    // so it is about 1.95 s old at the check at 2.6 s and about 2.1 s old at the last one, at 2.75
    // s.
    runFor(0.6);
    EXPECT_TRUE(servedHandle.alive()) << "gone before its action ended";
    EXPECT_EQ(puffs(), 0);
    runFor(0.1);
    EXPECT_FALSE(servedHandle.alive()) << "still there after its action";
    EXPECT_EQ(puffs(), 1);
    runFor(1.9);
    EXPECT_EQ(puffs(), 1) << "the puff went early";
    runFor(0.15);
    EXPECT_EQ(puffs(), 0) << "the puff outlived its 2 s";
}

TEST_F(CustomerQueue, NewOrdersWalkInFromTheSpawnPointOneASecondAndArriveFacingFront) {
    // Without recipes the service makes no orders, so the queue starts empty and later customers
    // must walk in instead of being placed at once.
    auto& service = startService({});
    ASSERT_TRUE(service.ActiveOrders().empty());
    Queue& q = queue();
    step();
    // When each customer starts walking, seen frame by frame.
    std::array<double, 3> started{-1, -1, -1};
    auto& watcher = engine::GameObject::create("Watcher").add<orders_tests::FrameWatcher>();
    // Notes the first frame at which a figure's speed is 1, its walking speed. The -1 marks a
    // start not seen yet and keeps later frames from overwriting the time.
    watcher.each = [&] {
        for (int i = 0; i < 3; ++i)
            if (started[static_cast<size_t>(i)] < 0)
                if (auto* figure = dynamic_cast<StarterPrefabMorbleVisual*>(q.VisualAt(i)); figure && figure->Speed() == 1.0f)
                    started[static_cast<size_t>(i)] = seconds();
    };
    service.SetAllowedOrderRecipes({dough, flour});
    // Three orders one after another, well within a second.
    for (int i = 0; i < 3; ++i) generate(service);
    // All three orders exist by now, yet the first customer is still on its way and the third has
    // no figure, because starts are spaced apart.
    EXPECT_FALSE(q.IsSlotOccupied(0));
    EXPECT_EQ(q.VisualAt(2), nullptr) << "the third customer came at once beside the others";
    ASSERT_TRUE(stepUntil([&] { return allAtSlots(q, 3); }));
    constexpr double frame = 1.0 / 60 + 1e-6;
    for (int i = 1; i < 3; ++i) {
        SCOPED_TRACE(i);
        const double gap = started[static_cast<size_t>(i)] - started[static_cast<size_t>(i - 1)];
        // The watcher sees a start on a frame, not at its exact time, so the gap may come out one
        // frame short or up to two frames long.
        EXPECT_GE(gap, Queue::StaggerDelaySeconds - frame);
        EXPECT_LE(gap, Queue::StaggerDelaySeconds + 2 * frame);
    }
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(dynamic_cast<StarterPrefabMorbleVisual*>(q.VisualAt(i))->Speed(), 0.0f);
        EXPECT_NE(find("arrived " + std::to_string(i)), nullptr);
    }
    // A walk-in asked for long after the last one starts at once.
    ASSERT_TRUE(service.ForceFulfillOrder(service.ActiveOrders()[2]));
    // Serving slot 2 leaves nobody behind to move up. The wait ends on the frame that the
    // replacement order is in the list, and the figure must already be there.
    ASSERT_TRUE(stepUntil([&] { return !q.IsShiftingQueue() && service.ActiveOrders().size() == 3; }));
    EXPECT_NE(q.VisualAt(2), nullptr) << "a lone walk-in waited";
}

TEST_F(CustomerQueue, PixelsPerMeterIsTheViewportsHeightOverTheCamerasViewHeight) {
    auto& canvas = engine::ui::createCanvas("QueueCanvas");
    auto& view = engine::ui::createChild(canvas, "View");
    view.get<engine::ui::RectTransform>()->center(300, 200);
    Queue& q = Queue::Build(view.get<engine::ui::RectTransform>());
    // The orthographic size is half the view's height, so a viewport 200 high gives 200 / (2 x 2)
    // = 50 pixels per metre.
    q.queueCamera.lock()->orthographicSize = 2.0f;
    step();
    EXPECT_FLOAT_EQ(Queue::PixelsPerMeter(), 50.0f);
    // Under half a unit of change is no change.
    q.queueCamera.lock()->orthographicSize = 4.0f;
    // Computed anew, the scale would be 200.3 / 8, or about 25. That it still reads 50 shows that
    // the small change, 0.4 by 0.3, was passed over, and the new camera size with it.
    view.get<engine::ui::RectTransform>()->center(300.4f, 200.3f);
    step();
    EXPECT_FLOAT_EQ(Queue::PixelsPerMeter(), 50.0f);
    view.get<engine::ui::RectTransform>()->center(300, 400);
    step();
    EXPECT_FLOAT_EQ(Queue::PixelsPerMeter(), 50.0f) << "400 / (2 x 4)";
}

TEST_F(CustomerQueue, UnderCardsCoveringMostOfALowViewportTheCustomersStillShowWhole) {
    auto& canvas = engine::ui::createCanvas("QueueCanvas");
    auto& view = engine::ui::createChild(canvas, "View");
    view.get<engine::ui::RectTransform>()->center(480, 220);
    Queue& q = Queue::Build(view.get<engine::ui::RectTransform>());
    // The cards take 166 of the 220 units, which leaves 54. The camera zooms out until that strip
    // alone is tall enough for a customer.
    q.coveredTopUnits = 166.0f;
    step();
    auto* camera = q.queueCamera.lock();
    // The 54 units under the cards hold 1.4 world units: the view is 5.7 high.
    EXPECT_NEAR(camera->orthographicSize, 1.4f * 220.0f / (2.0f * 54.0f), 1e-4f);
    // The camera's height minus half the view height is the lower edge of the picture. It lies 0.1
    // below zero.
    const float bottom = camera->transform().localPosition().y - camera->orthographicSize;
    EXPECT_NEAR(bottom, -0.1f, 1e-4f) << "the feet stand at the picture's lower edge";
    // With a view about 5.70 high, 220 / 5.70 gives roughly 38.6 pixels per metre.
    EXPECT_NEAR(Queue::PixelsPerMeter(), 220.0f / (2.0f * camera->orthographicSize), 1e-3f);
}

TEST(CustomerQueueTemplates, ACustomerIdPicksTheTemplateOfItsRemaindersSize) {
    // The remainder is taken first and its sign dropped afterwards: -7 % 3 is -1, which becomes 1.
    // The smallest id, -2^63, leaves -2 and so picks 2. A count of zero yields index 0 instead of
    // a division by zero, so a caller must still make sure that a template exists before using the
    // index.
    const struct {
        std::int64_t id;
        size_t count;
        size_t index;
    } cases[] = {{7, 3, 1},
                 {-7, 3, 1},
                 {0, 3, 0},
                 {999999, 5, 4},
                 // The smallest id has no positive counterpart: taking its size first would overflow.
                 {std::numeric_limits<std::int64_t>::min(), 3, 2},
                 {std::numeric_limits<std::int64_t>::max(), 3, 1},
                 {5, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " of " + std::to_string(c.count));
        EXPECT_EQ(Queue::TemplateIndexFor(c.id, c.count), c.index);
    }
}

TEST_F(CustomerQueue, ACustomerServedWhileTheQueueMovesLeavesWhenTheMoveEnds) {
    auto& service = threeOrders();
    Queue& q = queue();
    step();
    // Copied out of the list, because the first delivery removes an entry and shifts the positions
    // of the rest.
    const CustomerOrderPtr second = service.ActiveOrders()[1];
    ASSERT_TRUE(service.ForceFulfillOrder(service.ActiveOrders()[0]));
    runFor(0.1);
    ASSERT_TRUE(q.IsShiftingQueue());
    // The customer now moving up is served too, before the move is over.
    ASSERT_TRUE(service.ForceFulfillOrder(second));
    // Both departures and their moves are over well before the replacements come (3 s).
    ASSERT_TRUE(stepUntil([&] { return count("departed 0") == 2 && count("completed 1") == 1 && !q.IsShiftingQueue(); }));
    // Both departures are reported from slot 0, since the second customer first moves up and then
    // leaves from there. The two moves leave slots 2 and then 1 vacant, so "completed 1" marks the
    // end of the second. One order remains, as the replacements are not due yet.
    ASSERT_EQ(service.ActiveOrders().size(), 1u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const CustomerOrderPtr order = q.GetOrderAtSlot(i);
        EXPECT_NE(order, second) << "a customer stands for a delivered order";
        // An empty slot is fine here. An occupied one must belong to an order that the service
        // still lists.
        if (!order) continue;
        const auto& active = service.ActiveOrders();
        EXPECT_NE(std::find(active.begin(), active.end(), order), active.end()) << "a customer of no active order";
    }
    EXPECT_EQ(q.GetOrderAtSlot(0), service.ActiveOrders()[0]);
    EXPECT_EQ(q.GetOrderAtSlot(1), nullptr);
}

TEST_F(CustomerQueue, AWalkInStillWaitingWhenItsRecordMovesUpFollowsItsRecord) {
    auto& service = startService({});
    Queue& q = queue();
    step();
    service.SetAllowedOrderRecipes({dough, flour});
    generate(service);
    generate(service);
    ASSERT_TRUE(stepUntil([&] { return allAtSlots(q, 2); }));
    // The first customer leaves; while the queue moves, a new order waits for its turn.
    ASSERT_TRUE(service.ForceFulfillOrder(service.ActiveOrders()[0]));
    generate(service);
    // One order is left after the delivery, so the new one stands second in the list and belongs
    // at slot 1, although three customers were involved.
    const CustomerOrderPtr late = service.ActiveOrders().back();
    ASSERT_TRUE(stepUntil([&] { return !q.IsShiftingQueue(); }));
    ASSERT_TRUE(stepUntil([&] { return q.GetOrderAtSlot(1) == late && q.IsSlotOccupied(1); }))
        << "the late customer never stood at its slot";
    EXPECT_NE(q.VisualAt(1), nullptr) << "the record has no figure";
    // The first arrival at slot 1 was the earlier second customer, the other is the late one. A
    // count of 1 would mean that it was put there without a reported arrival.
    EXPECT_EQ(count("arrived 1"), 2) << "the late customer did not walk in";
    EXPECT_TRUE(stepUntil([&] { return q.IsSlotOccupied(0); }));
}

TEST_F(CustomerQueue, AShorterListOfOrdersLeavesNoCustomerForAGoneOrder) {
    auto& service = threeOrders();
    Queue& q = queue();
    step();
    // A restored list of one order.
    Drevikon::Core::Saves::SnapshotOrdersData saved = service.GetActiveOrdersSnapshot();
    // Cutting the saved list to one order and applying it replaces the active orders without any
    // delivery, so the customers behind must vanish with no departure to trigger it.
    saved.orders.resize(1);
    service.ApplyOrdersSnapshot(&saved);
    step();
    ASSERT_EQ(service.ActiveOrders().size(), 1u);
    EXPECT_EQ(q.GetOrderAtSlot(0), service.ActiveOrders()[0]);
    EXPECT_EQ(q.GetOrderAtSlot(1), nullptr) << "a customer stays for an order that is gone";
    EXPECT_EQ(q.GetOrderAtSlot(2), nullptr);
    EXPECT_EQ(q.VisualAt(1), nullptr);
    // And a longer one again puts a customer on every slot.
    Drevikon::Core::Saves::SnapshotOrdersData three = saved;
    // Three copies of the same saved order. The second and third get their own ids, so the records
    // stay distinct.
    three.orders = {saved.orders[0], saved.orders[0], saved.orders[0]};
    three.orders[1].orderId = "ord_x_1";
    three.orders[2].orderId = "ord_x_2";
    service.ApplyOrdersSnapshot(&three);
    step();
    EXPECT_TRUE(allAtSlots(q, 3));
}

}  // namespace
