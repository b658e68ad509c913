#pragma once
// The protected store on a desktop Secret Service (libsecret over D-Bus): one item per entry in
// the default collection, found by its scope (the data folder) and its name. connect() gives
// nothing, without waiting for a prompt, when no service answers or its default collection is
// missing or locked.
#include <memory>
#include <string>

#include "engine/secrets/ProtectedStore.h"

namespace engine {

class SecretServiceStore final : public ProtectedStore {
public:
    static std::unique_ptr<SecretServiceStore> connect(std::string scope);

    std::optional<std::string> get(std::string_view key) override;
    bool set(std::string_view key, std::string_view value) override;
    bool remove(std::string_view key) override;
    const char* backendName() const override { return "secret-service"; }

private:
    explicit SecretServiceStore(std::string scope) : _scope(std::move(scope)) {}
    std::string _scope;
};

}  // namespace engine
