#pragma once
// How a Morble is drawn in 3D, shared by the paper doll and the roster view: a figure built
// from its genes by the mixer, or one of the nine starter avatars. Built-in starters (and
// anything starter-like) with an avatar show the avatar; a Morble with usable genes is built;
// a build that yields nothing falls back to the avatar.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Handle.h"
#include "mixer/factory/MorbleCharacter3D.h"
#include "roster/model/MorbleModel.h"

namespace engine {
class GameObject;
}

namespace Drevikon::Vozerud::UI {

class MorbleFigureChoice {
public:
    static constexpr const char* AvatarFolder = "Characters/UI/";
    struct StarterEntry {
        std::string_view key;
        std::string_view resourceName;
    };
    static const std::vector<StarterEntry>& StarterResourceNames();

    // The 32-bit text hash of the avatar choice over the text's UTF-16 code units, as unsigned.
    static uint32_t TextHash(std::string_view utf8);
    // The same read as a signed 32-bit number.
    static int32_t SignedTextHash(std::string_view utf8) { return static_cast<int32_t>(TextHash(utf8)); }
    // The avatar index |h| mod n of a starter without a key in its id or name. The absolute
    // value is taken without overflow: -2^31 maps to 2^31 mod n. n must be at least 1.
    static size_t AvatarIndex(std::string_view id, size_t count);
    static size_t IndexForHash(int32_t hash, size_t count);

    static bool IsStarterLike(const Model::MorbleModel& morble);
    // Not empty, "0x" exactly, longer than 10 characters.
    static bool GenesUsable(std::string_view genes);
    // The first starter entry whose key is in the id, else in the name (ignoring case); none.
    static std::optional<StarterEntry> MatchStarter(const Model::MorbleModel& morble);
    // The avatar resource path of a Morble ("" for none): its starter's, else for a starter
    // without a key the |h| mod 9 avatar of the table.
    static std::string AvatarPathFor(const Model::MorbleModel& morble);
    // The avatar path when the choice shows the avatar without trying a build (an avatar
    // exists and the Morble is starter-like or its genes are unusable); "" otherwise.
    static std::string ShownAvatarPathFor(const Model::MorbleModel& morble);

    // A figure: the built character or the avatar object; at most one set.
    struct Figure {
        std::unique_ptr<Halvane::MorbleMixer3D::MorbleCharacter3D> character;
        engine::Handle<engine::GameObject> avatar;
        bool buildTried = false;  // the 3D build condition held
        std::string avatarPath;   // the avatar's resource path when the avatar is shown
        engine::GameObject* Root() const;
        // Lets the figure go: the character disposed, its root and the avatar destroyed now.
        void Dispose();
    };
    // The choice. `warningPrefix` starts the warning a failed build logs.
    static Figure Make(const Model::MorbleModel& morble, const std::string& warningPrefix);
};

}  // namespace Drevikon::Vozerud::UI
