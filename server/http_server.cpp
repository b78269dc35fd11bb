// The class server's routes over libmicrohttpd (see http_server.h).
#include "server/http_server.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <microhttpd.h>
#include <netinet/in.h>
#include <string>

#include "platform/dos/translation.h"
#include "server/class_store.h"
#include "server/client_limits.h"
#include "server/json_text.h"
#include "server/site_files.h"
#include "server/teacher_key.h"
#include "server/teacher_reports.h"
#include "sim/edition.h"

namespace {

// These limits reach MHD_start_daemon as variable arguments, which the compiler does not convert,
// so each keeps the type the library reads: unsigned int for the counts and seconds, size_t for
// the memory.
constexpr unsigned connections_in_all = 1000;
constexpr unsigned connection_seconds = 15;  // a connection idle that long is closed
constexpr std::size_t connection_memory = 32 * 1024;
constexpr unsigned serving_threads = 4;
// The largest body a request may have: a record, or nothing.
constexpr std::size_t largest_body = 128;
// A longer history is read in pages: from=0, then from=1000, and so on until the "total" in the
// answer is reached.
constexpr uint64_t trials_per_answer = 1000;

// Set by start_http and null again after stop_http. The key and the proxy setting below are
// written before the daemon starts, so its threads read them without a lock.
MHD_Daemon *daemon_running = nullptr;
std::string key;
bool behind_proxy = false;

// What one request has gathered between the library's calls.
struct request {
    // Holds at most largest_body bytes. Once too_large is set a piece has been dropped, so the
    // body must not be used as a record.
    std::string body;
    bool too_large = false;
    bool answered = false;
};

// The library sends the body after this function has returned, when the caller's string, often a
// temporary, is gone; hence MHD_RESPMEM_MUST_COPY.
MHD_Result answer(MHD_Connection *c, unsigned status, const std::string &body,
                  const char *type = "application/json") {
    MHD_Response *r =
        MHD_create_response_from_buffer(body.size(), const_cast<char *>(body.data()),
                                        MHD_RESPMEM_MUST_COPY);
    MHD_add_response_header(r, "Content-Type", type);
    // Answers carry pupils' names and change with each trial, so no browser or proxy may keep
    // them.
    MHD_add_response_header(r, "Cache-Control", "no-store");
    MHD_add_response_header(r, "X-Content-Type-Options", "nosniff");
    const MHD_Result queued = MHD_queue_response(c, status, r);
    // Gives up only this function's reference; a queued response keeps its own until it is sent.
    MHD_destroy_response(r);
    return queued;
}

MHD_Result refuse(MHD_Connection *c, unsigned status, const char *why) {
    return answer(c, status, "{\"error\":" + json_string(why) + "}");
}

std::string client_of(MHD_Connection *c) {
    // Behind a proxy the socket's address is the proxy's, and all clients would share one bucket
    // in request_allowed. Without a proxy the header is ignored, since a client could write any
    // address there. The cut at 64 characters bounds the keys of that table.
    if (behind_proxy)
        if (const char *named = MHD_lookup_connection_value(c, MHD_HEADER_KIND, "X-Real-IP"))
            return std::string(named).substr(0, 64);
    const MHD_ConnectionInfo *info =
        MHD_get_connection_info(c, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    // Stays "?" when the address is missing or of another family; such clients share one bucket.
    char text[INET6_ADDRSTRLEN] = "?";
    if (info && info->client_addr) {
        const sockaddr *a = info->client_addr;
        if (a->sa_family == AF_INET)
            inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in *>(a)->sin_addr, text, sizeof text);
        else if (a->sa_family == AF_INET6)
            inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6 *>(a)->sin6_addr, text,
                      sizeof text);
    }
    return text;
}

bool is_teacher(MHD_Connection *c) {
    const char *given = MHD_lookup_connection_value(c, MHD_HEADER_KIND, "Authorization");
    constexpr char bearer[] = "Bearer ";
    // sizeof counts the closing zero, so 7 characters are compared and skipped: "Bearer abc"
    // leaves "abc" as the key given.
    if (!given || std::strncmp(given, bearer, sizeof bearer - 1) != 0) return false;
    return teacher_key_matches(key, given + sizeof bearer - 1);
}

const edition_settings *edition_asked(MHD_Connection *c) {
    const char *n = MHD_lookup_connection_value(c, MHD_GET_ARGUMENT_KIND, "edition");
    // Exactly one digit is accepted: "1" gives 1, while "01" and "12" fail on their length. The
    // pointer returned must go into edition_table itself, because store_of in the class store
    // finds its entry by the distance from the table's start.
    for (const edition_settings &e : edition_table)
        if (n && std::strlen(n) == 1 && n[0] - '0' == e.number) return &e;
    return nullptr;
}

MHD_Result serve_site_file(MHD_Connection *c, const char *url) {
    const site_file f = open_site_file(url);
    if (f.fd < 0) return refuse(c, MHD_HTTP_NOT_FOUND, "not found");
    // The response owns the descriptor from here and closes it when it is destroyed, so it is not
    // closed here.
    MHD_Response *r = MHD_create_response_from_fd64(f.size, f.fd);
    MHD_add_response_header(r, "Content-Type", f.type);
    MHD_add_response_header(r, "X-Content-Type-Options", "nosniff");
    // Unlike no-store, this lets a browser keep the file but makes it ask again before using it.
    MHD_add_response_header(r, "Cache-Control", "no-cache");
    const MHD_Result queued = MHD_queue_response(c, MHD_HTTP_OK, r);
    MHD_destroy_response(r);
    return queued;
}

MHD_Result take_trial(MHD_Connection *c, const request &req) {
    const edition_settings *edition = edition_asked(c);
    const char *name = MHD_lookup_connection_value(c, MHD_GET_ARGUMENT_KIND, "name");
    if (!edition || !name || !valid_trial_name(name))
        return refuse(c, MHD_HTTP_BAD_REQUEST, "edition=1|2 and name=[a-z0-9-]{1,80}");
    // Reached when a body came without an announced length, or in pieces that together passed the
    // limit. Checked before the store sees req.body, which may lack a piece.
    if (req.too_large) return refuse(c, MHD_HTTP_CONTENT_TOO_LARGE, "not a record");
    const store_answer a = store_trial(*edition, name, req.body);
    switch (a.outcome) {
    // Both outcomes are a success to the sender, so one that lost the first answer can send again
    // under the same name and then stop.
    case store_outcome::stored:
    case store_outcome::resent:
        return answer(c, MHD_HTTP_OK,
                      "{\"stored\":true,\"resent\":" +
                          std::string(a.outcome == store_outcome::resent ? "true" : "false") +
                          ",\"registo\":" + std::to_string(a.offset / edition->record_size + 1) +
                          ",\"place\":" + std::to_string(a.place) + "}");
    // Sending the same bytes again cannot help here, whereas after the two statuses below it can.
    case store_outcome::malformed: return refuse(c, MHD_HTTP_UNPROCESSABLE_CONTENT, a.reason.c_str());
    case store_outcome::busy: return refuse(c, MHD_HTTP_SERVICE_UNAVAILABLE, a.reason.c_str());
    case store_outcome::failed:
        std::fprintf(stderr, dos::translated("verdanto-server: a trial could not be stored: %s\n"),
                     a.reason.c_str());
        return refuse(c, MHD_HTTP_INSUFFICIENT_STORAGE, a.reason.c_str());
    }
    return refuse(c, MHD_HTTP_INTERNAL_SERVER_ERROR, "");
}

MHD_Result teacher_route(MHD_Connection *c, const std::string &url, bool post) {
    // Comes before any path is compared, so without the key even an unknown teacher path answers
    // 401, not 404.
    if (!is_teacher(c)) return refuse(c, MHD_HTTP_UNAUTHORIZED, "the teacher key is needed");
    if (!post && url == "/teacher/check") return answer(c, MHD_HTTP_OK, "{\"teacher\":true}");
    if (!post && url == "/teacher/trials") {
        const edition_settings *edition = edition_asked(c);
        const char *from = MHD_lookup_connection_value(c, MHD_GET_ARGUMENT_KIND, "from");
        if (!edition) return refuse(c, MHD_HTTP_BAD_REQUEST, "edition=1|2");
        // Text that is no number reads as 0, the first page. A number past the end gives an empty
        // list of trials, still with the total.
        const uint64_t first = from ? std::strtoull(from, nullptr, 10) : 0;
        return answer(c, MHD_HTTP_OK, trials_json(*edition, first, trials_per_answer));
    }
    struct report_route {
        const char *path;
        teacher_report kind;
        const char *type;
    };
    static const report_route reports[] = {
        {"/teacher/report.html", teacher_report::page, "text/html; charset=utf-8"},
        {"/teacher/report.csv", teacher_report::csv_comma, "text/csv; charset=utf-8"},
        {"/teacher/report-semicolon.csv", teacher_report::csv_semicolon, "text/csv; charset=utf-8"},
        {"/teacher/report.xlsx", teacher_report::workbook,
         "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
    };
    for (const report_route &r : reports)
        if (!post && url == r.path) {
            std::string error;
            const std::string made = make_teacher_report(r.kind, error);
            if (!error.empty()) return refuse(c, MHD_HTTP_INTERNAL_SERVER_ERROR, error.c_str());
            return answer(c, MHD_HTTP_OK, made, r.type);
        }
    // Only POST starts a new class, so that following or preloading a link cannot set the files
    // aside.
    if (post && url == "/teacher/new-class") {
        std::string set_aside;
        const std::string error = start_new_class(set_aside);
        if (!error.empty()) return refuse(c, MHD_HTTP_SERVICE_UNAVAILABLE, error.c_str());
        return answer(c, MHD_HTTP_OK, "{\"set_aside\":" + set_aside + "}");
    }
    return refuse(c, MHD_HTTP_NOT_FOUND, "not found");
}

MHD_Result route(MHD_Connection *c, const std::string &url, const std::string &method,
                 const request &req) {
    const bool post = method == "POST";
    // The teacher's paths go first, whatever the method, so that none of them reaches the routes
    // below, which ask for no key.
    if (url.compare(0, 9, "/teacher/") == 0) return teacher_route(c, url, post);
    if (post && url == "/class/trial") return take_trial(c, req);
    if (post) return refuse(c, MHD_HTTP_NOT_FOUND, "not found");
    if (url == "/class/info") return answer(c, MHD_HTTP_OK, "{\"class\":true}");
    if (url == "/class/scores") return answer(c, MHD_HTTP_OK, class_scores_json());
    if (url == "/class/flor.pic")
        return answer(c, MHD_HTTP_OK, class_score_bytes(), "application/octet-stream");
    // HEAD takes the same way as GET; the library leaves out the body.
    return serve_site_file(c, url.c_str());
}

// The library calls this several times per request: first with the headers only and *state null,
// then once per piece of the body, and last with *upload_size 0. A body arriving as 60 and 40
// bytes makes four calls, and only the last one routes.
MHD_Result on_request(void *, MHD_Connection *c, const char *url, const char *method,
                      const char *, const char *upload, size_t *upload_size, void **state) {
    auto *req = static_cast<request *>(*state);
    if (!req) {
        const std::string m = method;
        if (m != "GET" && m != "HEAD" && m != "POST")
            return refuse(c, MHD_HTTP_METHOD_NOT_ALLOWED, "GET, HEAD or POST");
        // Asked in the first call only, so a request costs one from the bucket however many pieces
        // its body has.
        if (!request_allowed(client_of(c)))
            return refuse(c, MHD_HTTP_TOO_MANY_REQUESTS, "too many requests");
        // A body announced larger than any record is refused before it is read.
        const char *length = MHD_lookup_connection_value(c, MHD_HEADER_KIND, "Content-Length");
        if (length && std::strtoull(length, nullptr, 10) > largest_body)
            return refuse(c, MHD_HTTP_CONTENT_TOO_LARGE, "not a record");
        *state = new request;
        // Returning MHD_YES with no response queued tells the library to go on and call again.
        return MHD_YES;
    }
    // The refusal waits for the last call, as no response can be queued while the body is
    // arriving. With 100 bytes held, a piece of 40 would make 140, over 128, and is dropped whole.
    // Setting *upload_size to 0 reports the piece as consumed, dropped or not.
    if (*upload_size > 0) {
        if (req->body.size() + *upload_size > largest_body)
            req->too_large = true;
        else
            req->body.append(upload, *upload_size);
        *upload_size = 0;
        return MHD_YES;
    }
    return route(c, url, method, *req);
}

void on_completed(void *, MHD_Connection *, void **state, MHD_RequestTerminationCode) {
    // Also runs for requests refused in the first call, whose state is still null, which delete
    // accepts, and for connections that broke off.
    delete static_cast<request *>(*state);
    *state = nullptr;
}

}  // namespace

std::string start_http(const server_options &options, const std::string &teacher_key) {
    key = teacher_key;
    behind_proxy = options.behind_proxy;
    sockaddr_in v4{};
    sockaddr_in6 v6{};
    const sockaddr *address = nullptr;
    unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL;
    // Only numeric addresses are understood; a host name such as "localhost" ends in the message
    // below.
    if (inet_pton(AF_INET, options.address.c_str(), &v4.sin_addr) == 1) {
        v4.sin_family = AF_INET;
        v4.sin_port = htons(static_cast<uint16_t>(options.port));
        address = reinterpret_cast<const sockaddr *>(&v4);
    } else if (inet_pton(AF_INET6, options.address.c_str(), &v6.sin6_addr) == 1) {
        v6.sin6_family = AF_INET6;
        v6.sin6_port = htons(static_cast<uint16_t>(options.port));
        address = reinterpret_cast<const sockaddr *>(&v6);
        // Without this flag the library would open an IPv4 socket, which cannot be bound to this
        // address.
        flags |= MHD_USE_IPv6;
    } else {
        char text[300];
        std::snprintf(text, sizeof text, dos::translated("%s is not an address to listen on"),
                      options.address.c_str());
        return text;
    }
    // Behind a proxy every connection comes from the proxy, which caps clients itself.
    const unsigned per_address = options.behind_proxy ? 0 : options.per_address;
    // The socket is bound within this call, so the local v4 or v6 may go afterwards.
    // MHD_OPTION_SOCK_ADDR decides address and port. A per-address limit of 0 means none.
    // MHD_OPTION_NOTIFY_COMPLETED takes two values, the function and its null argument, before the
    // closing MHD_OPTION_END.
    daemon_running = MHD_start_daemon(
        flags, static_cast<uint16_t>(options.port), nullptr, nullptr, on_request, nullptr,
        MHD_OPTION_SOCK_ADDR, address, MHD_OPTION_CONNECTION_LIMIT, connections_in_all,
        MHD_OPTION_PER_IP_CONNECTION_LIMIT, per_address, MHD_OPTION_CONNECTION_TIMEOUT,
        connection_seconds, MHD_OPTION_CONNECTION_MEMORY_LIMIT, connection_memory,
        MHD_OPTION_THREAD_POOL_SIZE, serving_threads, MHD_OPTION_NOTIFY_COMPLETED, on_completed,
        nullptr, MHD_OPTION_END);
    if (!daemon_running) {
        char text[300];
        std::snprintf(text, sizeof text, dos::translated("cannot listen on %s port %u: %s"),
                      options.address.c_str(), options.port, std::strerror(errno));
        return text;
    }
    return "";
}

void stop_http() {
    // Returns once the serving threads have ended, so the class store has to stay open until then.
    // The check allows a call after a failed start or a second call.
    if (daemon_running) MHD_stop_daemon(daemon_running);
    daemon_running = nullptr;
}
