// Checking the documents the stand-in signs against the official XML schemas before it answers.
// Each schema file is parsed once, on first use, and kept for the life of the validator.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace qv::server {

class SchemaValidator {
public:
    // An empty folder disables the checks.
    explicit SchemaValidator(std::filesystem::path folder);
    ~SchemaValidator();
    SchemaValidator(const SchemaValidator&) = delete;
    SchemaValidator& operator=(const SchemaValidator&) = delete;

    bool enabled() const { return !folder_.empty(); }
    const std::filesystem::path& folder() const { return folder_; }
    // "" when the document is valid; otherwise libxml2's messages (a schema file that cannot be
    // read or compiled is reported the same way). Never reads the network.
    std::string validate(const std::string& xml, const std::string& schemaFile);
    // How many schema files were parsed so far.
    int parsedSchemas() const;

private:
    struct Compiled;
    std::filesystem::path folder_;
    mutable std::mutex mutex_;
    std::map<std::string, std::shared_ptr<Compiled>> schemas_;
};

} // namespace qv::server
