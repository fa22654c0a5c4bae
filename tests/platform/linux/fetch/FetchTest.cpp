// Pictures fetched from a hostile server.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/syscall.h>

#include <fstream>

#include "platform/linux/fetch/FetchProcess.hpp"
#include "platform/linux/fetch/download/InternetOnly.hpp"
#include "tests/end_to_end/LoggedProcess.hpp"
#include "tests/support/ForkedChild.hpp"
#include "tests/support/LoopRunner.hpp"

namespace quorvane {
namespace {

class FetchTest : public testing::Test {
protected:
    FetchTest() { port = server.next("port ").substr(5); }

    std::string url(const std::string& path) { return "https://localhost:" + port + '/' + path; }
    // "picture" with its size, "to" with the URL, or "failure" with the sentence.
    std::string fetch(const std::string& from, const char* program = TEST_FETCHER) {
        std::optional<FetchAnswer> answer;
        const Handle request = makeFetchPicture(loop, program)(
            from, [&](FetchAnswer with) { answer = std::move(with); });
        EXPECT_FALSE(answer) << "later";
        if (!runUntil(loop, [&] { return answer.has_value(); })) return "no answer";
        if (const auto* picture = std::get_if<Bytes>(&*answer))
            return "picture " + std::to_string(picture->size());
        if (const auto* to = std::get_if<FetchRedirect>(&*answer)) return "to " + to->url;
        return "failure: " + std::get<FetchFailure>(*answer).sentence;
    }

    EventLoop loop;
    LoggedProcess server{{"python3", TEST_SERVER, TEST_CERTIFICATE}, {}};
    std::string port;
};

TEST_F(FetchTest, TakesPicturesAndNothingElse) {
    const std::string tooLate = "failure: the server did not send the picture in time";
    const std::string tooMuch = "failure: the server sends more than 8 MiB";
    const std::string noPicture = "failure: the server's reply is not a picture";
    const std::pair<std::string, std::string> rows[] = {
        {url("picture/0"), "picture 8"},
        {url("picture/8000000"), "picture 8000008"},
        {url("picture/8388608"), tooMuch},
        {url("endless"), tooMuch},
        {url("headers"), "failure"},
        {url("long"), "failure"},
        {url("short"), "failure"},
        {url("drip"), tooLate},
        {url("bomb"), noPicture},
        {url("text"), noPicture},
        {url("status/404"), "failure: the server answers with status 404"},
        {url("redirect/picture"), "to " + url("redirect/picture")},
        {url("redirect//picture/0"), "to " + url("picture/0")},
        {url("redirect/http://127.0.0.1/x"), "to http://127.0.0.1/x"},
        {url("redirect/file:///etc/passwd"), "to file:///etc/passwd"},
        {"https://127.0.0.1:" + port + "/picture/0", "failure"},  // not the name in the certificate
        {"http://localhost:" + port + "/picture/0", "failure"},
        {"file://localhost/etc/hostname", "failure"},
        {"https://user:word@localhost:" + port + "/picture/0", "failure"},
        {"https://", "failure"},
    };
    for (const auto& [from, expected] : rows) {
        const std::string got = fetch(from);
        EXPECT_TRUE(got.starts_with(expected)) << from << ": " << got;
    }
    EXPECT_TRUE(fetch(url("picture/0"), "/nonexistent").starts_with("failure: /nonexistent: "));
}

TEST_F(FetchTest, TheInstalledProgramReachesNoPrivateAddress) {
    const std::string refusal = "failure: the server is not on the public Internet";
    for (const char* host : {"localhost", "127.0.0.1", "127.1", "2130706433", "0x7f.1", "[::1]",
                             "[::ffff:127.0.0.1]", "0.0.0.0", "[::]"})
        EXPECT_EQ(fetch("https://" + std::string{host} + ':' + port + "/", FETCHER), refusal)
            << host;
    EXPECT_EQ(server.count("connected"), 0);
}

TEST_F(FetchTest, EndsWithItsHandle) {
    {
        const Handle request = makeFetchPicture(loop, TEST_FETCHER)(url("drip"), [](auto) {});
    }
    std::vector<pid_t> children;
    std::ifstream file{"/proc/thread-self/children"};
    for (pid_t pid = 0; file >> pid;) children.push_back(pid);
    EXPECT_EQ(children, std::vector{server.process().pid()});
}

TEST(InternetOnly, LeavesAProcessNothingElse) {
    ForkedChild child{[](const ForkedChild::Say& say) -> int {
        const auto isRefused = [](long result) { return result < 0 && errno == EPERM; };
        say(confineToInternet() ? "confined" : "not confined");
        for (const int family : {AF_INET, AF_INET6, AF_UNIX, AF_NETLINK})
            say(isRefused(socket(family, SOCK_STREAM, 0)) ? "refused" : "opened");
        say(isRefused(open("/etc/hostname", O_RDONLY)) ? "refused" : "read");
        say(isRefused(execl("/bin/true", "true", nullptr)) ? "refused" : "started");
        say(isRefused(kill(getppid(), 0)) ? "refused" : "found");
        say(isRefused(syscall(SYS_clone, SIGCHLD, 0, 0, 0, 0)) ? "refused" : "forked");
        return 0;
    }};
    for (const char* expected : {"confined", "opened", "opened", "refused", "refused", "refused",
                                 "refused", "refused", "refused"})
        EXPECT_EQ(child.line(), expected);
}

}  // namespace
}  // namespace quorvane
