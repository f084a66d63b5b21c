#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>

#include <httplib.h>

#include "prover/server/form_fields.hpp"
#include "prover/server/request_body.hpp"

namespace {

constexpr char kForm[] = "application/x-www-form-urlencoded";

// A server whose POST "/echo" reads bodies and answers with the parameters it was handed ("key=value;" in
// order), "|" and the body's length.
class RequestBodyTest : public ::testing::Test {
  protected:
    RequestBodyTest() {
        server_.Post("/echo", pelm::server::with_request_body(
                                  [this](const httplib::Request& request, httplib::Response& response) {
                                      std::string text;
                                      for (const auto& param : request.params) {
                                          text += param.first + "=" + param.second + ";";
                                      }
                                      text += "|" + std::to_string(request.body.size());
                                      response.set_content(text, "text/plain");
                                  }));
        port_ = server_.bind_to_any_port("127.0.0.1");
        listener_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) {
            std::this_thread::yield();
        }
    }
    ~RequestBodyTest() override {
        server_.stop();
        listener_.join();
    }

    // Posts `body` to "/echo" in chunks of 100 bytes, without announcing its length.
    httplib::Result post_chunked(const std::string& body) {
        return client().Post(
            "/echo",
            [&body](size_t offset, httplib::DataSink& sink) {
                if (offset < body.size()) {
                    sink.write(body.data() + offset, std::min<size_t>(100, body.size() - offset));
                } else {
                    sink.done();
                }
                return true;
            },
            kForm);
    }

    httplib::Client client() const { return httplib::Client("127.0.0.1", port_); }

    httplib::Server server_;
    int port_ = 0;
    std::thread listener_;
};

TEST_F(RequestBodyTest, FormFieldsFollowTheQueryParametersOtherBodiesAreKept) {
    const struct {
        std::string path;
        std::string content_type;
        std::string body;
        std::string echo;
    } cases[] = {
        // A form body is handed over as its fields alone.
        {"/echo?a=1", kForm, "b=2&a=3", "a=1;a=3;b=2;|0"},
        {"/echo", "application/x-www-form-urlencoded; charset=UTF-8", "x=%7B%22k%22%3A%201%7D+y",
         "x={\"k\": 1} y;|0"},
        {"/echo", kForm, "a=1&&=x&b&c=%41%4g+%&d=e=f&a", "a=1;a=;b=;c=A%4g %;d=e=f;|0"},
        {"/echo?q=%0A", "application/json", R"({"a":1})", "q=\n;|7"},
        {"/echo", "text/plain", "a=1", "|3"},
    };
    for (const auto& c : cases) {
        const auto answer = client().Post(c.path, c.body, c.content_type);
        ASSERT_TRUE(answer) << c.path;
        EXPECT_EQ(answer->status, 200) << c.body;
        EXPECT_EQ(answer->body, c.echo) << c.body;
    }

    // A body without announced length is read whole too.
    const auto chunked = post_chunked("a=" + std::string(5000, 'x'));
    ASSERT_TRUE(chunked);
    EXPECT_EQ(chunked->body, "a=" + std::string(5000, 'x') + ";|0");

    const auto multipart = client().Post("/echo", httplib::MultipartFormDataItems{{"a", "1", "", ""}});
    ASSERT_TRUE(multipart);
    EXPECT_EQ(multipart->body, "|0");
}

// The form media type is the type and subtype alone, in any letter case, with or without parameters.
TEST_F(RequestBodyTest, AFormBodyIsKnownByItsMediaTypeExactlyInAnyCase) {
    const struct {
        std::string content_type;
        bool form;
    } cases[] = {
        {"application/x-www-form-urlencoded", true},
        {"application/x-www-form-urlencoded; charset=UTF-8", true},
        {"Application/X-WWW-Form-Urlencoded", true},
        {"APPLICATION/X-WWW-FORM-URLENCODED;charset=utf-8", true},
        {"application/x-www-form-urlencoded ; charset=UTF-8", true},
        {"application/x-www-form-urlencodedX", false},
        {"application/x-www-form-urlencoded-x; charset=UTF-8", false},
        {"application/x-www-form", false},
        {"x-application/x-www-form-urlencoded", false},
        {"text/plain; a=application/x-www-form-urlencoded", false},
    };
    for (const auto& c : cases) {
        const auto answer = client().Post("/echo", "a=1", c.content_type);
        ASSERT_TRUE(answer) << c.content_type;
        EXPECT_EQ(answer->body, c.form ? "a=1;|0" : "|3") << c.content_type;
    }
}

// A form body holds at most kMaxFormFields fields (those without a name do not count); one more refuses
// the request with 413 before any field is decoded.
TEST_F(RequestBodyTest, AFormBodyOfMoreFieldsThanTheBoundIsRefused) {
    std::string fields;
    std::string echo;
    for (size_t i = 0; i < pelm::server::kMaxFormFields; ++i) {
        fields += "&f" + std::to_string(100 + i) + "=" + std::to_string(i);
        echo += "f" + std::to_string(100 + i) + "=" + std::to_string(i) + ";";
    }
    const auto taken = client().Post("/echo", fields + "&&=x&", kForm);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->status, 200);
    EXPECT_EQ(taken->body, echo + "|0");

    const auto refused = client().Post("/echo", fields + "&one_more", kForm);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 413);
    EXPECT_EQ(refused->body, "a form body may hold at most 16 fields");
}

}  // namespace
