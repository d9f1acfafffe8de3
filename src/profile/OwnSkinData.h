#pragma once
// One rented skin and when its rental ends (local date text, "MM/dd/yyyy HH:mm:ss").
#include <string>
#include <utility>

namespace Quellora {

struct OwnSkinData {
    int skin_id = 0;
    std::string availableToDate;
    OwnSkinData() = default;
    OwnSkinData(int id, std::string date) : skin_id(id), availableToDate(std::move(date)) {}
};

}  // namespace Quellora
