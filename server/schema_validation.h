// The stand-in checks the documents it signs against the official XML schemas before it answers.
#pragma once

#include "xml_schema.h"

namespace qv::server {

using SchemaValidator = qv::XmlSchemaValidator;

} // namespace qv::server
