// Runs the loopback peers by hand: prints their ports and the CA file, then
// serves until the lifetime ends. Example:
//   loopback_peers --https --proxy --lifetime 120
#include "tests/servers/loopback.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

// Starts the server double and, on request, the proxy, prints what a client needs to reach them
// and sleeps while they serve on their own threads. An unknown option, or --lifetime without a
// value, prints the usage and returns 2 before anything listens. Both peers get the same lifetime,
// and their destructors stop them when main returns.
int main(int argc, char** argv)
{
    loopback::ServerOptions server;
    bool proxy = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--http")
            server.tls = false;
        else if (a == "--https")
            server.tls = true;
        else if (a == "--v6")
            server.addresses = {"127.0.0.1", "::1"};
        else if (a == "--proxy")
            proxy = true;
        else if (a == "--wrong-name")
            server.cert = loopback::CertKind::WrongName;
        else if (a == "--self-signed")
            server.cert = loopback::CertKind::SelfSigned;
        else if (a == "--expired")
            server.cert = loopback::CertKind::Expired;
        else if (a == "--lifetime" && i + 1 < argc)
            server.lifetime = std::chrono::seconds(std::atoi(argv[++i]));
        else {
            std::fprintf(
                stderr,
                "usage: %s [--http|--https] [--v6] [--proxy] [--wrong-name|--self-signed|--expired] [--lifetime s]\n",
                argv[0]);
            return 2;
        }
    }
    // Zero, negative, non-numeric and over-an-hour values all fall back to a minute: "--lifetime
    // 7200" serves for 60 seconds.
    if (server.lifetime.count() <= 0 || server.lifetime.count() > 3600) server.lifetime = std::chrono::seconds(60);
    loopback::MgmtServer srv(server);
    std::printf("server %u\nca %s\nsession %s\n", srv.port(), loopback::TestPki::instance().caFile().c_str(),
                server.sessionId.c_str());
    std::unique_ptr<loopback::ConnectProxy> px;
    if (proxy) {
        loopback::ProxyOptions po;
        po.lifetime = server.lifetime;
        px = std::make_unique<loopback::ConnectProxy>(po);
        std::printf("proxy %u\n", px->port());
    }
    // Piped output is block buffered, so without the flush a script waiting for the ports would
    // see nothing during the sleep.
    std::fflush(stdout);
    std::this_thread::sleep_for(server.lifetime);
    return 0;
}
