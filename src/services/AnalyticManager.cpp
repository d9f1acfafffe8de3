#include "services/AnalyticManager.h"

#include <sstream>

namespace Quellora {

void AnalyticManager::Awake() { engine::DontDestroyOnLoad(&gameObject()); }

void AnalyticManager::LogEvent(const std::string& eventName, const AnalyticParams& param) {
    AnalyticEvent e{eventName, param};
    if (isUsingEngineAnalytics) {
        engine::Log::Info("[Analytics] " + DescribeEvent(e));
        sent_.push_back(std::move(e));
    }
}

std::string DescribeEvent(const AnalyticEvent& e) {
    std::ostringstream out;
    out << e.name;
    if (!e.params.empty()) {
        out << " {";
        for (size_t i = 0; i < e.params.size(); ++i) {
            if (i) out << ", ";
            out << e.params[i].first << '=';
            std::visit([&](auto& v) { out << v; }, e.params[i].second);
        }
        out << '}';
    }
    return out.str();
}

}  // namespace Quellora
