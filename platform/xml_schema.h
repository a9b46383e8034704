// Checking documents against XML schemas (the official fiscal layouts): each schema file of the
// folder is parsed once, on first use, and kept for the life of the validator. Used by the
// stand-in before it answers with a document it signed, and by tests on their fixtures.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct _xmlDoc;

namespace qv {

class XmlDocument;

class XmlSchemaValidator {
public:
    // An empty folder disables the checks.
    explicit XmlSchemaValidator(std::filesystem::path folder);
    ~XmlSchemaValidator();
    XmlSchemaValidator(const XmlSchemaValidator&) = delete;
    XmlSchemaValidator& operator=(const XmlSchemaValidator&) = delete;

    bool enabled() const { return !folder_.empty(); }
    const std::filesystem::path& folder() const { return folder_; }
    // "" when the document is valid; otherwise libxml2's messages (a schema file that cannot be
    // read or compiled is reported the same way). Never reads the network.
    std::string validate(const std::string& xml, const std::string& schemaFile);
    // The same of a document already parsed (a caller that reads the tree for its own checks
    // parses it once).
    std::string validate(const XmlDocument& document, const std::string& schemaFile);
    // The messages of `errors` (as validate gives them, "; " before each "Element '...'") that name none of the
    // elements given by local name ("Element '{namespace}name'" or "Element 'name'"), and the
    // elements given that no message names. For documents that depart from their schema on
    // purpose, in known places.
    struct Departures {
        std::vector<std::string> otherMessages, elementsNotNamed;
    };
    static Departures departures(const std::string& errors, const std::vector<std::string>& elements);
    // "" when the document is valid but for messages about the elements given, each of which does
    // depart; otherwise the other messages, or the elements given that no longer depart.
    std::string validateDepartingAt(const std::string& xml, const std::string& schemaFile,
                                    const std::vector<std::string>& elements);
    // How many schema files were parsed so far.
    int parsedSchemas() const;

private:
    struct Compiled;
    // The compiled schema of the file, compiled on first use; null with the reason in `error`.
    std::shared_ptr<Compiled> compiled(const std::string& schemaFile);
    static std::string validateTree(const Compiled& schema, _xmlDoc* doc);
    std::filesystem::path folder_;
    mutable std::mutex mutex_;
    std::map<std::string, std::shared_ptr<Compiled>> schemas_;
};

} // namespace qv
