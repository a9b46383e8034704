// What a signature verifier checks of a signed fiscal document (tests only): the digest of the
// signed element's canonical form.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "base64.h"
#include "hash.h"
#include "xml_reader.h"

namespace qv::server::testing {

// The document's DigestValue is the SHA-1 of the canonical form of its element `element` (taken
// in place, with the namespaces it inherits), and not of the element's text as written.
inline void expectCanonicalDigest(const std::string& xml, const char* element)
{
    const qv::XmlDocument doc = qv::XmlDocument::parse(xml);
    const qv::XmlNode signedElement = doc.root().descendant(element);
    ASSERT_TRUE(signedElement) << element;
    const std::string canonical = signedElement.canonicalXml();
    // As written, with the namespace it inherits declared first.
    std::string written = signedElement.outerXml();
    written.insert(1 + std::string(element).size(), " xmlns=\"" + std::string(signedElement.namespaceUri()) + "\"");
    EXPECT_NE(canonical, written);   // the case that tells the two digests apart
    const std::string stated = doc.root().descendant("DigestValue").trimmedText();
    EXPECT_EQ(stated, qv::base64Encode(qv::digest(qv::HashAlgorithm::Sha1, canonical)));
    EXPECT_NE(stated, qv::base64Encode(qv::digest(qv::HashAlgorithm::Sha1, written)));
}

} // namespace qv::server::testing
