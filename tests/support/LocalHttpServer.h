/*
 * Listens on a loopback port picked by the system and gives each accepted connection its own
 * thread, which reads one request, looks its path up in the answer map and closes the socket. The
 * constructor starts the accepting thread last, once the port is known. Waits on sockets poll for
 * 20 ms at a time, so the threads notice the stop flag that the destructor raises before joining
 * them.
 */
#pragma once
// A small HTTP server on 127.0.0.1 for download tests: each path answers with a canned
// response, or holds the connection open without a word (to run a client into its timeout).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class LocalHttpServer {
public:
    struct Answer {
        int status = 200;
        std::string body;
        std::string location;  // a redirect's target
        bool silent = false;   // read the request, never answer
    };

    explicit LocalHttpServer(std::map<std::string, Answer> answers) : answers_(std::move(answers)) {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;  // any free port
        int one = 1;
        ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        // On failure no thread starts and port() stays 0, which is why the destructor asks whether
        // the acceptor is joinable.
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listen_, 16) != 0) return;
        socklen_t len = sizeof addr;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        // Binding to port 0 leaves the choice to the system, so the real number has to be read
        // back from the socket.
        port_ = ntohs(addr.sin_port);
        acceptor_ = std::thread([this] { Accept(); });
    }

    ~LocalHttpServer() {
        stopping_ = true;
        // The acceptor goes first: while it runs it can still add to handlers_, and growing the
        // vector would upset the loop below.
        if (acceptor_.joinable()) acceptor_.join();
        for (auto& t : handlers_) t.join();
        ::close(listen_);
    }

    int port() const { return port_; }
    std::string Address(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    int requests() const { return requests_; }

private:
    void Accept() {
        while (!stopping_) {
            pollfd p{listen_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int client = ::accept(listen_, nullptr, nullptr);
            if (client < 0) continue;
            handlers_.emplace_back([this, client] { Serve(client); });
        }
    }

    void Serve(int client) {
        std::string request;
        char buf[2048];
        // The headers may arrive in several pieces, so the blank line that ends them is sought in
        // all the text gathered so far.
        while (request.find("\r\n\r\n") == std::string::npos && !stopping_) {
            pollfd p{client, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            ssize_t n = ::recv(client, buf, sizeof buf, 0);
            if (n <= 0) break;
            request.append(buf, static_cast<size_t>(n));
        }
        // Counted before answering, so a client that has its response finds it included; unknown
        // paths and silent answers count too.
        ++requests_;
        std::string path = request.substr(4, request.find(' ', 4) - 4);  // "GET /path HTTP/1.1"
        auto it = answers_.find(path);
        Answer a = it != answers_.end() ? it->second : Answer{404, "no such page"};
        if (a.silent) {
            while (!stopping_) {
                pollfd p{client, POLLIN, 0};
                if (::poll(&p, 1, 20) > 0 && ::recv(client, buf, sizeof buf, 0) <= 0) break;  // the client gave up
            }
        } else {
            // Content-Length is the body's size in bytes: the 404 text "no such page" gives 12.
            std::string head = "HTTP/1.1 " + std::to_string(a.status) + " Canned\r\nContent-Length: " +
                               std::to_string(a.body.size()) + "\r\nConnection: close\r\n";
            if (!a.location.empty()) head += "Location: " + a.location + "\r\n";
            std::string all = head + "\r\n" + a.body;
            for (size_t sent = 0; sent < all.size();) {
                // send may take only part of the data, so the loop resumes at sent. MSG_NOSIGNAL
                // turns a closed peer into an error return instead of a SIGPIPE that would end the
                // test program.
                ssize_t n = ::send(client, all.data() + sent, all.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<size_t>(n);
            }
        }
        ::close(client);
    }

    std::map<std::string, Answer> answers_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> requests_{0};
    std::vector<std::thread> handlers_;  // touched by the acceptor only, joined after it
    std::thread acceptor_;
};

}  // namespace testsupport
