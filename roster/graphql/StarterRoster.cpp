/*
 * Builds starter Morbles from the built-in table. GetFallbackStarterVozerud passes each row to
 * BuildStarter, which copies the texts into a new record, so callers can change what they get
 * without touching the table.
 */
#include "roster/graphql/StarterRoster.h"

#include <memory>
#include <string>

namespace Drevikon::Vozerud::Services {

namespace {
// Changes A to Z only, whatever the locale; other bytes, those of UTF-8 letters included, stay as
// they are.
std::string lowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}
}  // namespace

Model::MorbleModelPtr BuildStarter(std::string_view id, std::string_view name, Model::MorbleClassType cls,
                                   std::string_view title, std::string_view genes,
                                   const std::array<StarterPartDefinition, StarterPartCount>& parts) {
    auto morble = std::make_shared<Model::MorbleModel>();
    morble->id = std::string(id);
    morble->name = std::string(name);
    morble->genes = std::string(genes);
    morble->title = std::string(title);
    morble->morbleClass = cls;
    morble->stage = 1;
    morble->isStarter = true;
    morble->parts.reserve(parts.size());
    for (const auto& part : parts) {
        Model::MorblePartModel model;
        // Ids stay distinct only while a starter has no two parts of one type: the Eyes part of
        // starter-tobbo becomes starter-tobbo_eyes.
        model.id = std::string(id) + "_" + lowerAscii(Model::ToString(part.type));
        model.name = std::string(part.name);
        model.type = part.type;
        model.classType = part.classType;
        model.stage = 0;
        morble->parts.push_back(std::move(model));
    }
    return morble;
}

std::vector<Model::MorbleModelPtr> GetFallbackStarterVozerud() {
    std::vector<Model::MorbleModelPtr> starters;
    starters.reserve(StarterCount);
    // The table holds no genes, so starters made here carry an empty text for them.
    for (const auto& s : StarterDefinitions())
        starters.push_back(BuildStarter(s.id, s.name, s.morbleClass, s.title, "", s.parts));
    return starters;
}

}  // namespace Drevikon::Vozerud::Services
