#pragma once
// What a service takes from the container, declared once on the service:
//
//   class GeneratorService final : public IGeneratorsService, public IInitializable {
//   public:
//       static constexpr auto Inject() { return injectList(&GeneratorService::_bus, &GeneratorService::_field); }
//   private:
//       IMessageBus* _bus = nullptr;
//       FieldLogicModel* _field = nullptr;
//   };
//
// Each entry is a pointer to a pointer member; the member's pointee type is the contract
// looked up (with the empty key) when the service is set up, in list order, before its
// Initialize. A missing contract is logged by the container and leaves the member null.
// Inject may be a static constexpr function (as above: it may name members declared below
// it) or a static constexpr data member (the members must then be declared before it).
// A class without Inject takes nothing; a derived class without its own Inject uses its
// base's, and one with its own may list the base's members too (&Base::_member).
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>

namespace Blendora::SimpleDI {

namespace detail {

template <class M>
struct InjectedMember : std::false_type {};
template <class C, class P>
struct InjectedMember<P* C::*> : std::bool_constant<std::is_class_v<P>> {
    using Contract = P;
};

// The container's look-up for injection (DiContainer::Get by type value); set up included.
void* resolveForInjection(std::type_index contract, std::string_view key);

template <class T>
concept HasInjectFunction = requires { T::Inject(); };
template <class T>
concept HasInjectMember = !HasInjectFunction<T> && requires { std::tuple_size<std::remove_cvref_t<decltype(T::Inject)>>::value; };

template <class T>
constexpr auto injectListOf() {
    if constexpr (HasInjectFunction<T>)
        return T::Inject();
    else if constexpr (HasInjectMember<T>)
        return T::Inject;
    else
        return std::tuple<>{};
}

template <class T>
void injectMembers(T* object) {
    std::apply(
        [object](auto... members) {
            ((object->*members = static_cast<typename InjectedMember<decltype(members)>::Contract*>(
                  resolveForInjection(typeid(typename InjectedMember<decltype(members)>::Contract), ""))),
             ...);
        },
        injectListOf<T>());
}

}  // namespace detail

template <class... Members>
constexpr std::tuple<Members...> injectList(Members... members) {
    static_assert((detail::InjectedMember<Members>::value && ...),
                  "injectList takes pointers to members that are pointers to a contract class");
    return std::tuple<Members...>(members...);
}

}  // namespace Blendora::SimpleDI
