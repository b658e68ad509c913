/*
 * Each class implements one service interface by writing what it was asked into a public vector
 * and giving back a neutral answer: false, null, zero or an empty list. Rule code therefore runs
 * through its calls without real storage, stock or screens, and a test reads the vectors
 * afterwards in call order. The notification and validator classes also let the test steer the
 * outcome, by running a kept callback or by setting the verdict beforehand.
 */
#pragma once
// Recording stand-ins for the services the rules call but do not own: the save queue, the
// reward stock and the two optional board hooks.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/processors/IFieldNotificationService.h"
#include "board/processors/IGeneratorMergeValidator.h"
#include "core/services/IElementsStockService.h"
#include "core/services/IEvolutionsService.h"
#include "core/services/IGameSaveService.h"

namespace rules_tests {

class RecordingSaves final : public Blendora::Core::Services::IGameSaveService {
public:
    // The co_return makes this a coroutine, so the request is recorded when its body runs and the
    // task then finishes without waiting on anything.
    engine::Task<> Save(Blendora::Core::Saves::GameSaveType saveType) override {
        requests.push_back(saveType);
        co_return;
    }
    std::vector<Blendora::Core::Saves::GameSaveType> requests;
};

// Add leaves a record but nothing can be taken out again: to its callers this stock looks empty
// however much was added.
class RecordingStock final : public Blendora::Core::Services::IElementsStockService {
public:
    void CreateStock() override {}
    void SetupStock(const Blendora::Core::ElementsStock::IElementsStockData&) override {}
    void ReplaceStock(const Blendora::Core::ElementsStock::IElementsStockData&) override {}
    void Add(const Blendora::Core::Configs::Elements::ElementConfigPtr& elementConfig) override {
        added.push_back(elementConfig);
    }
    bool Remove() override { return false; }
    Blendora::Core::Configs::Elements::ElementConfigPtr GetNext() override { return nullptr; }
    Blendora::Core::Configs::Elements::ElementConfigPtr GetCurrent() override { return nullptr; }
    std::shared_ptr<Blendora::Core::ElementsStock::IElementsStockData> GetData() override { return nullptr; }
    std::vector<Blendora::Core::Configs::Elements::ElementConfigPtr> added;
};

// Keeps toasts and confirmations; a test answers the confirmations it wants to.
class RecordingNotifications final : public Blendora::Game::Services::IFieldNotificationService {
public:
    struct Confirmation {
        std::string title, message, confirmLabel;
        std::function<void()> onConfirm;
    };
    void ShowToast(const std::string& message) override { toasts.push_back(message); }
    void RequestConfirmation(const std::string& title, const std::string& message, const std::string& confirmLabel,
                             std::function<void()> onConfirm) override {
        confirmations.push_back({title, message, confirmLabel, std::move(onConfirm)});
    }
    // Needs at least one kept confirmation. The callback is copied out first because it may ask
    // for another confirmation, and that push_back can move the vector's storage while the
    // callback is still running. The entry stays in the list, so a second call runs the same
    // callback again.
    void confirmLast() {
        auto confirm = confirmations.back().onConfirm;
        if (confirm) confirm();
    }
    std::vector<std::string> toasts;
    std::vector<Confirmation> confirmations;
};

class ScriptedValidator final : public Blendora::Game::Services::IGeneratorMergeValidator {
public:
    bool CanMergeGenerator(const Blendora::Core::Configs::Elements::ElementConfigPtr& currentConfig,
                           const Blendora::Core::Configs::Elements::ElementConfigPtr& nextConfig,
                           std::string& failureReason) override {
        // The question is recorded before the verdict, so refused merges are listed too.
        asked.emplace_back(currentConfig, nextConfig);
        // An allowed merge clears the caller's text, so a reason left from an earlier refusal
        // cannot linger.
        failureReason = allow ? "" : reason;
        return allow;
    }
    bool allow = false;
    std::string reason;
    std::vector<std::pair<Blendora::Core::Configs::Elements::ElementConfigPtr,
                          Blendora::Core::Configs::Elements::ElementConfigPtr>>
        asked;
};

class RecordingEvolutions final : public Blendora::Core::Services::IEvolutionsService {
public:
    using Kinds = std::vector<Blendora::Core::Configs::Elements::ElementConfigPtr>;
    Kinds GetEvolutionChain(const Blendora::Core::Configs::Data::EvolutionDataPtr&) override { return {}; }
    Kinds GetGeneratedBy(const Blendora::Core::Configs::Elements::ElementConfigPtr&) override { return {}; }
    Kinds GetGenerates(const Blendora::Core::Configs::Elements::ElementConfigPtr&) override { return {}; }
    void SetupEvolutionsProgress(const Blendora::Core::Evolutions::IEvolutionsProgressData&) override {}
    std::shared_ptr<Blendora::Core::Evolutions::IEvolutionsProgressData> GetData() override { return nullptr; }
    void CreateEvolutionsProgress() override {}
    // Repeats are kept, so a test can count how many times a kind was reported as well as whether
    // it was.
    void UpdateProgress(const Blendora::Core::Configs::Elements::ElementConfigPtr& elementId) override {
        progressed.push_back(elementId);
    }
    std::int32_t GetEvolutionProgress(std::string_view) override { return 0; }
    Kinds progressed;
};

}  // namespace rules_tests
