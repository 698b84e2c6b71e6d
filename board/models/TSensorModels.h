#pragma once
#include <memory>
#include <string>

#include "TSensorModel.h"

// The sensor models of the host board by name ("ph", "smart", ...): one
// row per model in the table.
class TSensorModels {
public:
    struct EntryT {
        const char* name;
        std::unique_ptr<TSensorModel> (*make)(const TSensorModel::PresetT& preset);
    };
    // Null for an unknown name.
    static std::unique_ptr<TSensorModel> Make(const std::string& name, const TSensorModel::PresetT& preset);
    static const EntryT kModels[];
};
