/*
 * Feeds hand-built XML listing documents to parse_s3_list_page and checks the page it fills. It
 * covers object keys, sizes and times, common prefixes, the truncation flag and continuation
 * token, and the code and message of an error document. It also checks the reason string given
 * when a body is refused. A last test reads values section by section out of INI-style text with
 * ini_value.
 */
#include "files/s3_list_page.h"

#include "files/aws_config.h"

#include <gtest/gtest.h>

#include <string>

namespace brevano {
namespace {

// Prefixed to most documents so the parser meets an XML declaration before the root element.
const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

TEST(S3ListPage, ReadsKeysPrefixesAndTheToken) {
    const std::string xml =
        head + "<ListBucketResult xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\"><Name>b</Name>"
               "<IsTruncated>true</IsTruncated><NextContinuationToken>1ueGcx+/=</NextContinuationToken>"
               "<Contents><Key>a/x &amp; y.txt</Key><LastModified>2024-02-29T12:34:56.000Z</LastModified>"
               "<ETag>\"e\"</ETag><Size>1234</Size><StorageClass>STANDARD</StorageClass></Contents>"
               "<Contents><Key>a/</Key><LastModified>1970-01-01T00:00:01Z</LastModified><Size>0</Size></Contents>"
               "<CommonPrefixes><Prefix>a/sub/</Prefix></CommonPrefixes></ListBucketResult>";
    s3_list_page page;
    std::string why;
    ASSERT_TRUE(parse_s3_list_page(xml, page, why)) << why;
    ASSERT_EQ(page.objects.size(), 2u);
    // The &amp; entity is decoded, so the key holds a plain ampersand.
    EXPECT_EQ(page.objects[0].key, "a/x & y.txt");
    EXPECT_EQ(page.objects[0].size, 1234u);
    // 2024-02-29T12:34:56.000Z becomes 1709210096 seconds since 1970: the leap day is counted and
    // the fractional .000 is dropped.
    EXPECT_EQ(page.objects[0].time, 1709210096);
    // A date with no fractional part parses too; one second past the epoch gives 1.
    EXPECT_EQ(page.objects[1].time, 1);
    EXPECT_EQ(page.prefixes, std::vector<std::string>{"a/sub/"});
    EXPECT_TRUE(page.truncated);
    // The token comes back byte for byte; its +, / and = are not URL-decoded.
    EXPECT_EQ(page.next_token, "1ueGcx+/=");
}

TEST(S3ListPage, DecodesUrlEncodedKeysOnlyWhenSaidSo) {
    const std::string body = "<Contents><Key>a%2Fb+c%25</Key><LastModified>2020-01-01T00:00:00Z</LastModified>"
                             "<Size>1</Size></Contents><CommonPrefixes><Prefix>d%2F</Prefix></CommonPrefixes>";
    s3_list_page page;
    std::string why;
    ASSERT_TRUE(parse_s3_list_page(head + "<ListBucketResult><EncodingType>url</EncodingType>" + body +
                                       "</ListBucketResult>",
                                   page, why));
    // With EncodingType url, %2F becomes /, + becomes a space and %25 becomes %, in prefixes as in
    // keys.
    EXPECT_EQ(page.objects[0].key, "a/b c%");
    EXPECT_EQ(page.prefixes[0], "d/");
    // The same body without EncodingType keeps the key exactly as sent. Because page is reused and
    // objects[0] shows the raw key, a parse replaces earlier objects rather than appending to
    // them.
    ASSERT_TRUE(parse_s3_list_page(head + "<ListBucketResult>" + body + "</ListBucketResult>", page, why));
    EXPECT_EQ(page.objects[0].key, "a%2Fb+c%25");
}

TEST(S3ListPage, ReadsAnErrorDocument) {
    s3_list_page page;
    std::string why;
    // An Error document still parses successfully; the failure is carried in error_code and
    // error_message, not in the return value.
    ASSERT_TRUE(parse_s3_list_page(head + "<Error><Code>AccessDenied</Code><Message>Access Denied</Message>"
                                          "<RequestId>1</RequestId></Error>",
                                   page, why));
    EXPECT_EQ(page.error_code, "AccessDenied");
    EXPECT_EQ(page.error_message, "Access Denied");
}

TEST(S3ListPage, RefusesWhatIsNoWholeListing) {
    const std::string whole = head + "<ListBucketResult><Contents><Key>k</Key><Size>1</Size>"
                                     "<LastModified>2020-01-01T00:00:00Z</LastModified></Contents>"
                                     "</ListBucketResult>";
    // Each case pairs a body that must be refused with a phrase that why must contain. The bodies
    // are a listing missing its last ten bytes, an empty body, an HTML page, a size of -1, and a
    // size of 99999999999999999999, which is above 18446744073709551615, the largest unsigned
    // 64-bit value. The last two are a date that does not parse and a document type declaration.
    struct {
        std::string xml;
        const char* why;
    } cases[] = {
        {whole.substr(0, whole.size() - 10), "malformed or cut-short XML"},
        {"", "malformed or cut-short XML"},
        {"<html><body>busy</body></html>", "no object listing"},
        {head + "<ListBucketResult><Contents><Key>k</Key><Size>-1</Size></Contents></ListBucketResult>",
         "a size that is no number"},
        {head + "<ListBucketResult><Contents><Key>k</Key><Size>99999999999999999999</Size></Contents>"
                "</ListBucketResult>",
         "a size that is no number"},
        {head + "<ListBucketResult><Contents><Key>k</Key><LastModified>yesterday</LastModified></Contents>"
                "</ListBucketResult>",
         "a date that is no date"},
        {head + "<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><ListBucketResult><Contents><Key>&e;"
                "</Key></Contents></ListBucketResult>",
         "document type"},
    };
    for (const auto& c : cases) {
        s3_list_page page;
        std::string why;
        EXPECT_FALSE(parse_s3_list_page(c.xml, page, why)) << c.xml;
        // Only a substring is checked, so why may carry more detail than the phrase.
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

// ini_value gives the value of a key within the named section, or an empty string when the key is
// not found there.
TEST(AwsConfig, ReadsAValueOfItsSection) {
    const std::string text = "[default]\naws_access_key_id = AKDEFAULT\n# aws_secret_access_key = no\n"
                             "[profile work]\n  region=eu-west-3  \n; comment\naws_access_key_id=AKWORK\n";
    EXPECT_EQ(ini_value(text, "default", "aws_access_key_id"), "AKDEFAULT");
    // A line starting with # is a comment, so the commented-out key is not found and the result is
    // empty.
    EXPECT_EQ(ini_value(text, "default", "aws_secret_access_key"), "");
    // Spaces around the value are trimmed, and a line starting with ; is skipped like one starting
    // with #.
    EXPECT_EQ(ini_value(text, "profile work", "region"), "eu-west-3");
    EXPECT_EQ(ini_value(text, "profile work", "aws_access_key_id"), "AKWORK");
    // Section names match whole: work does not find the profile work section.
    EXPECT_EQ(ini_value(text, "work", "region"), "");
}

}  // namespace
}  // namespace brevano
