#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "circuit/utils/witness_reader.hpp"
#include "prover/circuit_factory.hpp"
#include "prover/engine_options.hpp"
#include "prover/server/connection_limits.hpp"
#include "prover/server/server_options.hpp"
#include "prover/server/service.hpp"
#include "prover/task_pool.hpp"
#include "tests/common/loopback_port.hpp"
#include "tests/engine/key_directory.hpp"
#include "tests/http_service/service_harness.hpp"
#include "tests/utils/log_capture.hpp"

namespace {

using http_test::client_of;
using http_test::kMustHappen;
using http_test::ServerThread;
using http_test::witness_param;
using nlohmann::json;
using ::testing::HasSubstr;

const std::string kWitness = R"({"tx_witness":[3,5]})";
const std::string kMissed = R"({"error":"[request] key block_json_str missed"})";

// Text of the exception that parsing `text` as JSON throws.
std::string parse_error_of(const std::string& text) {
    try {
        return "parsed as " + json::parse(text).dump();
    } catch (const json::parse_error& e) {
        return e.what();
    }
}

// The service listening on 127.0.0.1 at a free port for the length of one test, with a fresh key
// directory and init-key on. The engine, and the block pools it built, live as long as the process.
class ServiceTest : public engine_test::KeyDirectory {
  protected:
    void SetUp() override {
        port_ = http_test::serve_on_free_port();
        server_ = std::make_unique<ServerThread>();
        ASSERT_TRUE(server_->wait_listening(kMustHappen));
    }
    void TearDown() override {
        pelm::server::get_server().stop();
        ASSERT_TRUE(server_->wait_ended(kMustHappen));
        EXPECT_TRUE(server_->listened());
        server_.reset();
    }

    httplib::Client client() const { return client_of(port_); }

    // Expects a plain-text answer 200 and returns its body.
    static std::string text_of(const httplib::Result& answer) {
        if (!answer) {
            ADD_FAILURE() << "no answer: " << httplib::to_string(answer.error());
            return "";
        }
        EXPECT_EQ(answer->status, 200);
        EXPECT_EQ(answer->get_header_value("Content-Type"), "text/plain");
        return answer->body;
    }

    int port_ = 0;
    std::unique_ptr<ServerThread> server_;
};

TEST_F(ServiceTest, RootAnswersTheEngineStatusWhateverTheMethodAndBody) {
    httplib::Client c = client();
    const std::string status = text_of(c.Get("/"));
    EXPECT_THAT(status, ::testing::StartsWith(">>> Task Pool Size: "));
    EXPECT_EQ(status, pelm::TaskPool::Global().collect_status());
    EXPECT_EQ(text_of(c.Post("/", "", "text/plain")), status);
    EXPECT_EQ(text_of(c.Post("/", httplib::Params{{"block_json_str", std::string(100000, '{')}})), status);
    EXPECT_EQ(text_of(c.Post("/", httplib::MultipartFormDataItems{{"field", "value", "", ""}})), status);

    const auto other = c.Get("/status");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 404);
}

TEST_F(ServiceTest, ProveWithoutTheParameterAnswersThatItIsMissing) {
    httplib::Client c = client();
    EXPECT_EQ(text_of(c.Get("/prove")), kMissed);
    EXPECT_EQ(text_of(c.Get("/prove?block_json=1&Block_json_str=2")), kMissed);
    EXPECT_EQ(text_of(c.Post("/prove", httplib::Params{{"block_json", kWitness}})), kMissed);
    // Only query and form-urlencoded fields are parameters: not a JSON body, not a multipart field.
    EXPECT_EQ(text_of(c.Post("/prove", kWitness, "application/json")), kMissed);
    EXPECT_EQ(
        text_of(c.Post("/prove", httplib::MultipartFormDataItems{{"block_json_str", kWitness, "", ""}})),
        kMissed);
}

// The log is captured from before the service starts: its settings are not to change while it logs.
class LoggedServiceTest : public ServiceTest {
  protected:
    LoggedServiceTest() { log.plain(); }

    kestro_test::LogCapture log;
};

TEST_F(LoggedServiceTest, AWitnessByQueryAndByFormGetsTheSameProof) {
    httplib::Client c = client();
    const std::string by_query = text_of(c.Get("/prove", witness_param(kWitness), httplib::Headers()));
    const std::string by_form = text_of(c.Post("/prove", witness_param(kWitness)));
    EXPECT_EQ(by_query, by_form);
    EXPECT_THAT(log.text(), HasSubstr(">>> Accept Request GETRequest Params: |block_json_str|\n"));
    EXPECT_THAT(log.text(), HasSubstr(">>> Accept Request POSTRequest Params: |block_json_str|\n"));

    // The proof is a nested object, written compactly and ahead of the public data (one byte per slot).
    const json answer = json::parse(by_form);
    ASSERT_EQ(answer.size(), 2u) << by_form;
    EXPECT_TRUE(answer.at("proof").is_object());
    EXPECT_EQ(answer.at("public_data"), "0305");
    EXPECT_EQ(answer.dump(), by_form);
    EXPECT_THAT(by_form, ::testing::StartsWith(R"({"proof":{)"));
}

TEST_F(ServiceTest, TheFirstOccurrenceOfTheParameterCounts) {
    // The query's comes ahead of the form's; a witness the engine refuses spares a proof.
    const std::string refused = R"({"tx_witness":[1,300]})";
    const std::string path = "/prove?block_json_str=" + httplib::detail::encode_query_param(refused);
    EXPECT_EQ(text_of(client().Post(path, witness_param("not json"))),
              R"({"error":"block witness is not satisfied"})");
}

TEST_F(ServiceTest, AProofTheEngineRefusesIsAnsweredWithItsError) {
    httplib::Client c = client();
    EXPECT_EQ(text_of(c.Post("/prove", witness_param(R"({"tx_witness":[1,300]})"))),
              R"({"error":"block witness is not satisfied"})");
}

// What the service's own witness reader refuses is the request's answer, like any other failed proof; the
// engine builds nothing for it.
TEST_F(ServiceTest, AWitnessThatDoesNotReadIsAnsweredWithTheReadersMessageAndBuildsNothing) {
    const pelm::WitnessReader test_reader = http_test::witness_reader();
    http_test::witness_reader() = [](const json& witness) { pelm::readBlock(witness); };
    const auto answer = client().Post("/prove", witness_param(R"({"tx_witness":[0,0]})"));
    http_test::witness_reader() = test_reader;
    EXPECT_EQ(text_of(answer), R"({"error":"witness key \"merkle_root_before\": key is missing"})");
    EXPECT_FALSE(std::filesystem::exists(key_dir()));
}

TEST_F(ServiceTest, AnExceptionIsStatus500WithItsTextInAHeaderWhenItIsOneLine) {
    httplib::Client c = client();
    const struct {
        std::string witness;
        std::string header;
    } cases[] = {
        {"not json", parse_error_of("not json")},
        {R"({"tx_witness":[1,2)", parse_error_of(R"({"tx_witness":[1,2)")},
        {"[1,2]", "block witness is not a JSON object but array"},
        {"{}", "block witness has no \"tx_witness\""},
        {R"({"tx_witness":[]})", "invalid block size 0: a block holds 1 to 64 transactions"},
    };
    for (const auto& t : cases) {
        const auto answer = c.Post("/prove", witness_param(t.witness));
        ASSERT_TRUE(answer) << t.witness;
        EXPECT_EQ(answer->status, 500) << t.witness;
        EXPECT_EQ(answer->body, "") << t.witness;
        EXPECT_FALSE(answer->has_header("Content-Type")) << t.witness;
        EXPECT_EQ(answer->get_header_value("EXCEPTION_WHAT"), t.header) << t.witness;
    }

    // A failure report (a missing key without leave to make it) says what failed, on one line.
    pelm::generate_key_if_not_exist = false;
    const auto answer = c.Post("/prove", witness_param(R"({"tx_witness":[1,2,3]})"));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 500);
    EXPECT_EQ(answer->body, "");
    EXPECT_EQ(answer->get_header_value("EXCEPTION_WHAT"),
              "Check Failed: [generate_key_if_not_exist] proving key file: " + key_dir() +
                  "/pk/block_key_3_mcl_bn128.pk.raw not exist.");

    EXPECT_THAT(text_of(c.Get("/")), HasSubstr(">>> Task Pool Size: "));
}

// A witness text of megabytes that is not JSON is refused with a message of a few words that says where
// the fault is, never with the text.
TEST_F(ServiceTest, ALongWitnessTextThatIsNotJsonIsRefusedWithAShortMessage) {
    const size_t large = 8 << 20;
    const struct {
        std::string witness;
        std::string header;
    } cases[] = {
        {R"({"tx_witness":")" + std::string(large, 'x'),
         "the witness text is not JSON: a string that does not end at line 1, column 15: "
         "'\"xxxxxxxxxxxxxxxxxxxxxxx'..."},
        {R"({"tx_witness":1)" + std::string(large, '1') + "x}",
         "the witness text is not JSON: a number too large for a double at line 1, column 15: "
         "'111111111111111111111111'..."},
    };
    for (const auto& c : cases) {
        const auto answer = client().Post("/prove", witness_param(c.witness));
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 500);
        EXPECT_EQ(answer->get_header_value("EXCEPTION_WHAT"), c.header);
    }
}

TEST_F(ServiceTest, AFormBodyAtTheLimitIsProvedAndOneByteMoreIsRefused) {
    // Stands in for a large witness: a member the test circuit does not read, beside its slots, padded
    // so that the form body is exactly as long as the service takes.
    const std::string head = "block_json_str=" + httplib::detail::encode_query_param(R"({"padding":")");
    const std::string tail = httplib::detail::encode_query_param(R"(","tx_witness":[3,5]})");
    const std::string at_limit =
        head + std::string(pelm::server::kMaxRequestBody - head.size() - tail.size(), 'a') + tail;
    ASSERT_EQ(at_limit.size(), pelm::server::kMaxRequestBody);
    const std::string over_limit = head + "a" + at_limit.substr(head.size());
    const std::string form = "application/x-www-form-urlencoded";

    const json answer = json::parse(text_of(client().Post("/prove", at_limit, form)));
    EXPECT_TRUE(answer.at("proof").is_object());
    EXPECT_EQ(answer.at("public_data"), "0305");

    const auto refused = client().Post("/prove", over_limit, form);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 413);
    EXPECT_EQ(refused->body, "");
    EXPECT_THAT(text_of(client().Get("/")), HasSubstr(">>> Task Pool Size: "));
}

TEST_F(ServiceTest, ABodyAnnouncedOverTheLimitIsRefusedUnreadAndTheServiceGoesOn) {
    // Refused on its head alone: none of the announced bytes is waited for.
    const std::string request = "POST /prove HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: " +
                                std::string("application/x-www-form-urlencoded\r\nContent-Length: ") +
                                std::to_string(pelm::server::kMaxRequestBody + 1) + "\r\n\r\nblock_json_str=";
    EXPECT_THAT(http_test::raw_answer(port_, request), ::testing::StartsWith("HTTP/1.1 413 "));
    EXPECT_THAT(text_of(client().Get("/")), HasSubstr(">>> Task Pool Size: "));
}

TEST(ServiceOff, StartReturnsAtOnceWhenTheServerIsNotEnabled) {
    pelm::server::server_enable = false;
    EXPECT_TRUE(pelm::server::start_server());
    EXPECT_FALSE(pelm::server::get_server().is_running());
}

TEST(ServiceListen, AnAddressInUseEndsTheServiceWithAnError) {
    const pelm_test::PortHolder taken;
    pelm::server::server_enable = true;
    pelm::server::server_host = "127.0.0.1";
    pelm::server::server_port = taken.port();
    kestro_test::LogCapture log;
    log.plain();
    ServerThread server;
    ASSERT_TRUE(server.wait_ended(kMustHappen));
    EXPECT_FALSE(server.listened());
    const std::string where = "127.0.0.1:" + std::to_string(taken.port());
    EXPECT_THAT(log.text(), HasSubstr("ERROR Server cannot listen at " + where + "\n"));
    EXPECT_THAT(log.text(), HasSubstr("Server stopped"));
}

}  // namespace
