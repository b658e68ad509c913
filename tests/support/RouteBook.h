#pragma once
// What a loopback server keeps per route: how many requests came, the last body, and the
// faults waiting to hit the next ones (a fault with `times` > 0 hits that many requests, else
// every one). The owner holds its own lock around every call.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

template <class Fault>
class RouteBook {
public:
    // A request came in: counted, its body kept; the fault it meets, if any.
    std::optional<Fault> record(const std::string& route, const std::string& body) {
        ++_counts[route];
        _lastBodies[route] = body;
        auto it = _faults.find(route);
        if (it == _faults.end() || it->second.empty()) return std::nullopt;
        Fault f = it->second.front();
        if (f.times > 0 && --it->second.front().times == 0) it->second.erase(it->second.begin());
        return f;
    }
    void inject(const std::string& route, Fault fault) { _faults[route].push_back(fault); }
    void clearFaults() { _faults.clear(); }
    int count(const std::string& route) const {
        const auto it = _counts.find(route);
        return it == _counts.end() ? 0 : it->second;
    }
    std::string lastBody(const std::string& route) const {
        const auto it = _lastBodies.find(route);
        return it == _lastBodies.end() ? std::string() : it->second;
    }

private:
    std::map<std::string, std::vector<Fault>> _faults;
    std::map<std::string, int> _counts;
    std::map<std::string, std::string> _lastBodies;
};

}  // namespace testing_support
