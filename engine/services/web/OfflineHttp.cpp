// The HTTP client of the browser build, for now without a network: every
// request fails, delivered from the next poll() as Http.hpp promises (never
// from inside the call that started it), with libcurl's text for a server
// that cannot be reached. The game then plays fully offline, as it does on
// the desktop with no server, and shows no promotion.
//
// Why not the desktop client: it speaks HTTP over sockets, which a page
// does not have; the browser's fetch is the way, and this file is where it
// goes (the game server must then allow the page's origin).
#include <algorithm>
#include <vector>

#include "core/Log.hpp"
#include "engine/services/Http.hpp"
#include "engine/services/http/ErrorTexts.hpp"

namespace Engine {
using Tavolin::Core::Utils::Log;

struct Http::Transfer {
    RequestId id = 0;
    std::string logUrl;
    bool hasRequester = false;
    Handle<Object> requester;
    TextCallback onText;
    BytesCallback onBytes;
    bool cancelled = false;
};

struct Http::Impl {
    HttpOptions defaults;
    std::vector<std::unique_ptr<Transfer>> done;
    std::vector<std::unique_ptr<Transfer>>* delivering = nullptr;
    RequestId nextId = 1;
    bool reported = false;
    RequestObserver observer;
};

Http::Http(HttpOptions defaults) : impl_(std::make_unique<Impl>()) { impl_->defaults = std::move(defaults); }
Http::~Http() = default;

Http::RequestId Http::postForm(std::string_view url, const FormFields&, Handle<Object> requester, TextCallback done,
                               const std::optional<HttpOptions>& options) {
    auto t = std::make_unique<Transfer>();
    t->hasRequester = !requester.id().isNull();
    t->requester = requester;
    t->onText = std::move(done);
    return start(std::move(t), url, options ? *options : impl_->defaults);
}

Http::RequestId Http::download(std::string_view url, Handle<Object> requester, BytesCallback done,
                               const std::optional<HttpOptions>& options) {
    auto t = std::make_unique<Transfer>();
    t->hasRequester = !requester.id().isNull();
    t->requester = requester;
    t->onBytes = std::move(done);
    return start(std::move(t), url, options ? *options : impl_->defaults);
}

Http::RequestId Http::start(std::unique_ptr<Transfer> t, std::string_view url, const HttpOptions&) {
    Impl& impl = *impl_;
    t->id = impl.nextId++;
    t->logUrl = redactUrl(url);
    if (impl.observer) impl.observer(t->onText ? "POST" : "GET", t->logUrl);
    if (!impl.reported) {
        impl.reported = true;
        Log::message("Http: this browser build has no network client; the game plays offline");
    }
    const RequestId id = t->id;
    impl.done.push_back(std::move(t));
    return id;
}

void Http::cancel(RequestId id) {
    Impl& impl = *impl_;
    std::erase_if(impl.done, [id](const std::unique_ptr<Transfer>& t) { return t->id == id; });
    if (impl.delivering) {
        for (auto& t : *impl.delivering) {
            if (t->id == id) t->cancelled = true;
        }
    }
}

std::size_t Http::pending() const noexcept { return impl_->done.size(); }

void Http::setRequestObserver(RequestObserver observer) { impl_->observer = std::move(observer); }

// Every request fails here already.
void Http::failEveryRequest(std::string) {}

void Http::poll(int) {
    Impl& impl = *impl_;
    std::vector<std::unique_ptr<Transfer>> batch;
    batch.swap(impl.done);
    impl.delivering = &batch;
    for (auto& t : batch) deliver(*t);
    impl.delivering = nullptr;
}

void Http::deliver(Transfer& t) {
    if (t.cancelled || (t.hasRequester && !t.requester)) return;
    Log::debug("Http: " + t.logUrl + " failed: " + HttpInternal::kCouldntConnect);
    if (t.onText) {
        t.onText(HttpTextResult{0, {}, HttpInternal::kCouldntConnect});
    } else if (t.onBytes) {
        t.onBytes(HttpBytesResult{0, {}, HttpInternal::kCouldntConnect});
    }
}

}  // namespace Engine
