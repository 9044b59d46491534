/*
 * Finds, joins or hosts a room on the local network and keeps its roster the same for all players
 * in it. CreateQuickGame begins a search; after that Poll does the work: it reads offers, answers
 * queries, services the ENet connection, then acts on the room's state. One ENet host is a server
 * while hosting and a one-peer client as a guest, and room_.hosting tells the roles apart. The
 * hosting side owns the roster and sends it whole; a guest compares it with the last one to find
 * who came or went. Listener callbacks run inside Poll and may leave the room.
 */
#include "enet/EnetLobby.h"

#include <enet/enet.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <random>
#include <vector>

#include "platform/core/Log.h"
#include "platform/lobby/LobbyMessages.h"

namespace platform {

namespace {
namespace wire = lobbywire;

// The loopback network's broadcast address: every copy of the game on this machine that
// listens on the port hears it, with or without a network.
constexpr enet_uint32 kLoopbackBroadcast = 0xFFFFFF7Fu; // 127.255.255.255 in network order
// ENet refuses anything longer itself; below that, our own size check says what came.
constexpr std::size_t kEnetPacketLimit = 4096;
// Datagrams are read whole (a datagram longer than the buffer would be cut, and then read
// as something it is not).
constexpr std::size_t kDatagramBuffer = 65536;
// Beyond this many dropped messages only every thousandth is logged, so that a flood does
// not fill the log.
constexpr int kDropsLoggedInFull = 20;

std::string AddressText(const ENetAddress& a) {
    char host[64] = "?";
    enet_address_get_host_ip(&a, host, sizeof host);
    return std::string(host) + ":" + std::to_string(a.port);
}

// Joins two 32-bit draws into one 64-bit id and draws again on 0. Zero has to stay free: it stands
// for no player id yet, for a connection without a hello, and for a room id while searching.
std::uint64_t NewId() {
    static std::random_device device;
    std::uint64_t id = 0;
    while (id == 0) id = (static_cast<std::uint64_t>(device()) << 32) ^ device();
    return id;
}

// Port 0 lets the system pick a free port, which suits the asking socket: offers come back to
// whatever address the query left from. Returns ENET_SOCKET_NULL on failure, with nothing left
// open.
ENetSocket OpenDatagramSocket(std::uint16_t port, bool shared) {
    ENetSocket s = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    if (s == ENET_SOCKET_NULL) return s;
    // Non-blocking, so that ReadDatagrams ends when the queue is empty instead of stalling Poll.
    // The options are set before the bind because address reuse has no effect on a bind already
    // made.
    enet_socket_set_option(s, ENET_SOCKOPT_NONBLOCK, 1);
    enet_socket_set_option(s, ENET_SOCKOPT_BROADCAST, 1);
    // Every host on this machine listens on the one discovery port; broadcasts reach them all.
    if (shared) enet_socket_set_option(s, ENET_SOCKOPT_REUSEADDR, 1);
    ENetAddress any{};
    any.host = ENET_HOST_ANY;
    any.port = port;
    if (enet_socket_bind(s, &any) < 0) {
        enet_socket_destroy(s);
        return ENET_SOCKET_NULL;
    }
    return s;
}

// Takes the socket by reference and nulls it, so closing twice does no harm.
void CloseSocket(ENetSocket& s) {
    if (s != ENET_SOCKET_NULL) enet_socket_destroy(s);
    s = ENET_SOCKET_NULL;
}

class EnetLobby : public Lobby {
public:
    // Takes over the open socket and the caller's enet_initialize; the destructor gives both back.
    EnetLobby(const EnetLobbyOptions& o, ENetSocket ask) : options_(o), askSocket_(ask), buffer_(kDatagramBuffer) {}
    ~EnetLobby() override {
        // The order matters: the room's host and sockets belong to ENet and must be gone before
        // enet_deinitialize. LeaveRoom also clears the listener first, so none is called during
        // destruction.
        LeaveRoom();
        CloseSocket(askSocket_);
        enet_deinitialize();
    }

    // Signing in again changes the name but keeps the player id, by which rosters recognise this
    // player.
    bool SignIn(const std::string& playerName) override {
        std::string name = wire::WireName(playerName);
        if (name.empty()) name = "Driver";
        name_ = name;
        if (!selfId_) selfId_ = NewId();
        signedIn_ = true;
        return true;
    }
    bool IsSignedIn() const override { return signedIn_; }
    std::uint64_t LocalPlayerId() const override { return selfId_; }

    bool CreateQuickGame(int minOpponents, int maxOpponents, int variant, LobbyListener* listener) override {
        if (!signedIn_) return false;
        LeaveRoom();
        // Both counts include this player, hence the 1 added. Asking for 1 to 3 opponents gives
        // minPlayers_ 2 and capacity_ 4. The lower bound of the second clamp keeps capacity_ from
        // falling below minPlayers_: 3 to 1 opponents gives 4 and 4.
        minPlayers_ = 1 + std::clamp(minOpponents, 1, wire::kMaxPlayers - 1);
        capacity_ = 1 + std::clamp(maxOpponents, minPlayers_ - 1, wire::kMaxPlayers - 1);
        variant_ = variant;
        listener_ = listener;
        refused_.clear();
        StartSearch();
        return true;
    }

    // Drops the listener before anything else, so leaving by choice brings no callback. It may be
    // called from inside a callback, which is why the code that runs after one checks listener_,
    // host_ or the state again.
    void LeaveRoom() override {
        listener_ = nullptr;
        CloseRoom();
        room_ = LobbyRoom{};
        reported_ = -1;
    }

    const LobbyRoom& Room() const override { return room_; }

    void Poll(double now) override {
        // Kept even without a room, since PassOver and PassedOver have no time of their own to go
        // by.
        lastNow_ = now;
        if (room_.state == LobbyRoom::State::None) return;
        // A negative started_ marks a search that has not seen the clock yet. Setting nextQuery_
        // to now makes the first query go out in this same Poll; with the default options, queries
        // follow every 0.25 s or so until hosting begins after 1 s.
        if (started_ < 0) {
            started_ = now;
            searchUntil_ = now + options_.searchSeconds;
            nextQuery_ = now;
        }
        ReadOffers();
        if (room_.hosting) AnswerQueries();
        ServiceHost(now);
        // Servicing may have ended the room: the host went away, or a listener called LeaveRoom.
        if (room_.state == LobbyRoom::State::None) return;

        switch (room_.state) {
        case LobbyRoom::State::Searching:
            Report(20);
            // Offers are weighed as they arrive; a new query forgets the older ones.
            if (auto best = BestOffer(false)) Join(*best, now);
            else if (now >= searchUntil_) Host();
            else AskNow(now);
            break;
        case LobbyRoom::State::Joining:
            // Covers a host that is unreachable as well as one that connects but sends no usable
            // roster. Passing the room over first keeps the new search from picking it straight
            // away.
            if (now >= joinDeadline_) {
                Log::Info("lobby: the room's host did not answer in time; looking again");
                PassOver(joiningRoom_);
                StartSearch();
            }
            break;
        case LobbyRoom::State::Waiting:
        case LobbyRoom::State::Connected:
            if (room_.hosting) {
                DropSilentNewcomers(now);
                // A connection still waiting for its hello also holds the room in place, so a
                // player about to join is not abandoned.
                if (room_.participants.size() == 1 && newcomers_.empty()) {
                    if (auto better = BestOffer(true)) {
                        Log::Info("lobby: moving into room ", better->offer.roomId, " found while hosting alone");
                        // BestOffer returned a copy, so the offer outlives the clearing of offers_
                        // here and in Join.
                        CloseRoom();
                        room_.hosting = false;
                        Join(*better, now);
                    } else {
                        AskNow(now);
                    }
                }
            }
            break;
        case LobbyRoom::State::None: break;
        }
    }

private:
    struct FoundOffer {
        wire::Offer offer;
        ENetAddress from{};
    };
    // One connection to the room this player hosts. The entry stays for as long as the connection
    // does, so joined guests are in this list too, told apart by a non-zero id.
    struct Newcomer {
        ENetPeer* peer = nullptr;
        double since = 0;
        std::uint64_t id = 0; // 0 until its hello
    };

    // ---- messages in

    void Dropped(const std::string& from, const std::string& why) {
        ++drops_;
        if (drops_ <= kDropsLoggedInFull || drops_ % 1000 == 0)
            Log::Warning("lobby: dropped a message from ", from, ": ", why,
                         drops_ == kDropsLoggedInFull ? " (further drops are logged once in a thousand)" : "");
    }

    // Decodes a message and logs a refusal, so callers just return on an empty result. The
    // accepted kinds are what lets them use std::get afterwards without testing the kind.
    std::optional<wire::Message> Check(const std::uint8_t* data, std::size_t size, const ENetAddress& from,
                                       std::initializer_list<wire::Kind> accepted) {
        std::string why;
        auto m = wire::Decode(data, size, accepted, why);
        if (!m) Dropped(AddressText(from), why);
        return m;
    }

    // Reads every waiting datagram of a socket.
    template <typename F> void ReadDatagrams(ENetSocket s, F&& use) {
        if (s == ENET_SOCKET_NULL) return;
        // At most 256 datagrams a call; the rest wait for the next Poll, so a flood cannot hold
        // the loop here. The data sits in the shared buffer_ and is overwritten by the next
        // receive, so `use` must finish with it before returning.
        for (int i = 0; i < 256; ++i) {
            ENetAddress from{};
            ENetBuffer b;
            b.data = buffer_.data();
            b.dataLength = buffer_.size();
            int n = enet_socket_receive(s, &from, &b, 1);
            if (n <= 0) return;
            use(static_cast<std::size_t>(n), from);
        }
    }

    void ReadOffers() {
        ReadDatagrams(askSocket_, [this](std::size_t n, const ENetAddress& from) {
            auto m = Check(buffer_.data(), n, from, {wire::Kind::Offer});
            if (!m) return;
            const auto& o = std::get<wire::Offer>(*m);
            // Offers for another variant, from this player's own room or from a room passed over
            // are ignored. While searching the own room id is 0, which matches no hosted room.
            if (o.variant != variant_ || o.roomId == room_.roomId || PassedOver(o.roomId)) return;
            for (auto& f : offers_)
                if (f.offer.roomId == o.roomId) return; // the same room heard twice (network and loopback)
            offers_.push_back({o, from});
        });
    }

    void AnswerQueries() {
        ReadDatagrams(answerSocket_, [this](std::size_t n, const ENetAddress& from) {
            auto m = Check(buffer_.data(), n, from, {wire::Kind::Query});
            if (!m) return;
            const auto& q = std::get<wire::Query>(*m);
            // A host's broadcast comes back to its own answering socket, and senderRoom is how it
            // knows its own question. A searching player sends 0 there, so it is not mistaken for
            // the host.
            if (q.variant != variant_ || q.senderRoom == room_.roomId) return;
            if (static_cast<int>(room_.participants.size()) >= capacity_) return;
            wire::Offer o;
            o.roomId = room_.roomId;
            // The datagram comes from the discovery port, so the port for the ENet connection has
            // to be carried inside the offer.
            o.port = hostPort_;
            o.players = static_cast<std::uint8_t>(room_.participants.size());
            o.capacity = static_cast<std::uint8_t>(capacity_);
            o.variant = variant_;
            SendDatagram(answerSocket_, from, wire::Encode(o));
        });
    }

    void ServiceHost(double now) {
        if (!host_) return;
        ENetEvent e;
        // host_ is tested on each round because a handler can close the room, or start a new
        // search, and so destroy the host being serviced.
        while (host_ && enet_host_service(host_, &e, 0) > 0) {
            switch (e.type) {
            case ENET_EVENT_TYPE_CONNECT:
                if (room_.hosting) newcomers_.push_back({e.peer, now, 0});
                else if (e.peer == hostPeer_) SendHello();
                break;
            case ENET_EVENT_TYPE_RECEIVE: {
                const ENetAddress from = e.peer->address;
                // Address and bytes are copied and the packet released before the handler runs:
                // the handler may destroy the host, and the peer with it.
                std::vector<std::uint8_t> data(e.packet->data, e.packet->data + e.packet->dataLength);
                ENetPeer* peer = e.peer;
                enet_packet_destroy(e.packet);
                if (room_.hosting) OnGuestMessage(peer, data, from);
                else if (peer == hostPeer_) OnHostMessage(data, from);
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT:
                if (room_.hosting) OnGuestGone(e.peer);
                else if (e.peer == hostPeer_) OnHostGone();
                break;
            case ENET_EVENT_TYPE_NONE: break;
            }
        }
        // Sends what the handlers queued now rather than at the next Poll.
        if (host_) enet_host_flush(host_);
    }

    // ---- as the host

    void OnGuestMessage(ENetPeer* peer, const std::vector<std::uint8_t>& data, const ENetAddress& from) {
        auto it =
            std::find_if(newcomers_.begin(), newcomers_.end(), [peer](const Newcomer& n) { return n.peer == peer; });
        if (it == newcomers_.end()) return;
        auto m = Check(data.data(), data.size(), from, {wire::Kind::Hello});
        if (!m) return;
        const auto& h = std::get<wire::Hello>(*m);
        if (it->id != 0) return Dropped(AddressText(from), "a second hello");
        bool known = std::any_of(room_.participants.begin(), room_.participants.end(),
                                 [&h](const LobbyParticipant& p) { return p.id == h.playerId; });
        // A player id already in the room gets the same answer as a full room, since the roster
        // finds players by id and two alike could not be told apart.
        if (h.variant != variant_ || known || static_cast<int>(room_.participants.size()) >= capacity_) {
            wire::Full f;
            f.roomId = room_.roomId;
            Send(peer, wire::Encode(f));
            // The later form waits until the queued Full message has gone out; an immediate
            // disconnect would lose it.
            enet_peer_disconnect_later(peer, 0);
            return;
        }
        it->id = h.playerId;
        LobbyParticipant p{h.playerId, h.name};
        room_.participants.push_back(p);
        Log::Info("lobby: ", p.name, " joined room ", room_.roomId, " (", room_.participants.size(), " of ", capacity_,
                  ")");
        // UpdateSetup comes before the broadcast so that the roster already carries the new
        // percentage or the connected flag. It can call the listener, which may leave; newcomers_
        // is then empty, listener_ null, and p a copy of our own, so the two lines below do
        // nothing.
        UpdateSetup();
        BroadcastRoster();
        if (listener_) listener_->OnPeersConnected({p});
    }

    // Handles a closed connection. One without an id was never in the roster, being silent or
    // turned away, so it goes without a word to anyone.
    void OnGuestGone(ENetPeer* peer) {
        auto it =
            std::find_if(newcomers_.begin(), newcomers_.end(), [peer](const Newcomer& n) { return n.peer == peer; });
        if (it == newcomers_.end()) return;
        std::uint64_t id = it->id;
        // Erased before the broadcast, so no roster is sent to the peer that left.
        newcomers_.erase(it);
        if (id == 0) return;
        auto p = std::find_if(room_.participants.begin(), room_.participants.end(),
                              [id](const LobbyParticipant& q) { return q.id == id; });
        if (p == room_.participants.end()) return;
        LobbyParticipant gone = *p;
        room_.participants.erase(p);
        Log::Info("lobby: ", gone.name, " left room ", room_.roomId);
        BroadcastRoster();
        if (listener_) listener_->OnPeersDisconnected({gone});
    }

    // A connection that says nothing is not a player of ours.
    void DropSilentNewcomers(double now) {
        for (auto& n : newcomers_)
            if (n.id == 0 && n.peer && now - n.since > options_.joinSeconds) {
                Log::Warning("lobby: ", AddressText(n.peer->address), " connected but never said hello; dropped");
                // A reset tells the other side nothing and raises no disconnect event here, so the
                // entry has to be removed by hand below.
                enet_peer_reset(n.peer);
                n.peer = nullptr;
            }
        newcomers_.erase(
            std::remove_if(newcomers_.begin(), newcomers_.end(), [](const Newcomer& n) { return !n.peer; }),
            newcomers_.end());
    }

    // Opens a room with this player as its first participant. If no ENet host can be had, the
    // search starts over with a fresh window. A discovery port that will not open is not fatal:
    // the room stands, and this player can still ask and move to another.
    void Host() {
        CloseRoom();
        ENetAddress any{};
        any.host = ENET_HOST_ANY;
        // Port 0 lets the system choose, so several copies on one machine can host; the address
        // read back from the socket gives the port for offers.
        any.port = 0;
        // A few connections more than the room holds: a newcomer is counted before its hello.
        host_ = enet_host_create(&any, static_cast<size_t>(wire::kMaxPlayers + 4), 1, 0, 0);
        ENetAddress bound{};
        if (!host_ || enet_socket_get_address(host_->socket, &bound) < 0) {
            Log::Warning("lobby: no room can be hosted (no port for it); looking again");
            if (host_) enet_host_destroy(host_);
            host_ = nullptr;
            StartSearch();
            return;
        }
        host_->maximumPacketSize = kEnetPacketLimit;
        hostPort_ = bound.port;
        answerSocket_ = OpenDatagramSocket(options_.discoveryPort, true);
        if (answerSocket_ == ENET_SOCKET_NULL)
            Log::Warning("lobby: the discovery port ", options_.discoveryPort,
                         " cannot be opened; others will not find this room");
        room_.state = LobbyRoom::State::Waiting;
        room_.hosting = true;
        room_.roomId = NewId();
        room_.capacity = capacity_;
        room_.participants = {LobbyParticipant{selfId_, name_}};
        Log::Info("lobby: hosting room ", room_.roomId, " on port ", hostPort_);
        // Reports the starting percentage, for example 50 when two players are needed.
        UpdateSetup();
    }

    // Sends the full state to the guests that have said hello, encoded once for all of them. Being
    // complete, a roster needs no earlier one to be understood.
    void BroadcastRoster() {
        wire::Roster r;
        r.roomId = room_.roomId;
        r.capacity = static_cast<std::uint8_t>(capacity_);
        r.connected = room_.state == LobbyRoom::State::Connected;
        r.percent = static_cast<std::uint8_t>(room_.setupPercent);
        r.participants = room_.participants;
        auto bytes = wire::Encode(r);
        for (auto& n : newcomers_)
            if (n.id) Send(n.peer, bytes);
    }

    // ---- as a guest

    void Join(const FoundOffer& f, double now) {
        if (host_) enet_host_destroy(host_);
        hostPeer_ = nullptr;
        host_ = enet_host_create(nullptr, 1, 1, 0, 0);
        // The address is where the offer came from, the port is the one it names.
        ENetAddress to = f.from;
        to.port = f.offer.port;
        if (host_) {
            host_->maximumPacketSize = kEnetPacketLimit;
            hostPeer_ = enet_host_connect(host_, &to, 1, 0);
        }
        if (!hostPeer_) {
            Log::Warning("lobby: cannot connect to ", AddressText(to), "; looking again");
            PassOver(f.offer.roomId);
            StartSearch();
            return;
        }
        room_.state = LobbyRoom::State::Joining;
        room_.hosting = false;
        room_.roomId = 0;
        // Emptied so that the first roster counts everyone else in the room as newly come.
        room_.participants.clear();
        joiningRoom_ = f.offer.roomId;
        joinDeadline_ = now + options_.joinSeconds;
        offers_.clear();
    }

    void SendHello() {
        wire::Hello h;
        h.playerId = selfId_;
        h.variant = variant_;
        h.name = name_;
        Send(hostPeer_, wire::Encode(h));
    }

    void OnHostMessage(const std::vector<std::uint8_t>& data, const ENetAddress& from) {
        auto m = Check(data.data(), data.size(), from, {wire::Kind::Roster, wire::Kind::Full});
        if (!m) return;
        if (auto* full = std::get_if<wire::Full>(&*m)) {
            Log::Info("lobby: room ", full->roomId, " is full; looking again");
            PassOver(joiningRoom_);
            StartSearch();
            return;
        }
        auto& r = std::get<wire::Roster>(*m);
        bool self = std::any_of(r.participants.begin(), r.participants.end(),
                                [this](const LobbyParticipant& p) { return p.id == selfId_; });
        // joiningRoom_ stays set after the join, so later rosters are held to the same room too.
        if (r.roomId != joiningRoom_ || !self)
            return Dropped(AddressText(from), "a roster of another room, or without this player");
        std::vector<LobbyParticipant> before = room_.participants;
        room_.roomId = r.roomId;
        room_.capacity = r.capacity;
        room_.participants = r.participants;
        if (room_.state == LobbyRoom::State::Joining) {
            room_.state = LobbyRoom::State::Waiting;
            Log::Info("lobby: joined room ", r.roomId, " (", r.participants.size(), " of ", int(r.capacity), ")");
        }
        const bool connectsNow = r.connected && room_.state != LobbyRoom::State::Connected;
        if (connectsNow) room_.state = LobbyRoom::State::Connected;

        // The room is up to date before anyone hears of it; a listener may leave the room
        // from inside a callback, and then hears nothing more.
        std::vector<LobbyParticipant> came, went;
        // Compares by id. With {A, me} before and {A, me, B} now, came is {B} and went is empty.
        // This player cannot be in went, since a roster without it was refused above.
        auto has = [](const std::vector<LobbyParticipant>& v, std::uint64_t id) {
            return std::any_of(v.begin(), v.end(), [id](const LobbyParticipant& p) { return p.id == id; });
        };
        for (auto& p : r.participants)
            if (p.id != selfId_ && !has(before, p.id)) came.push_back(p);
        for (auto& p : before)
            if (!has(r.participants, p.id)) went.push_back(p);
        // Once connected, later rosters report no percentage; they just bring arrivals and
        // departures.
        if (connectsNow) Report(100);
        else if (!r.connected) Report(r.percent);
        if (connectsNow && listener_) listener_->OnRoomConnected(true);
        if (!came.empty() && listener_) listener_->OnPeersConnected(came);
        if (!went.empty() && listener_) listener_->OnPeersDisconnected(went);
    }

    // Before the first roster this counts as a failed join and the search goes on; afterwards the
    // room is over and the listener is told.
    void OnHostGone() {
        // Cleared first, so that CloseRoom does not disconnect a peer that is already gone.
        hostPeer_ = nullptr;
        if (room_.state == LobbyRoom::State::Joining) {
            Log::Info("lobby: could not join room ", joiningRoom_, "; looking again");
            PassOver(joiningRoom_);
            StartSearch();
            return;
        }
        Log::Info("lobby: the host closed room ", room_.roomId);
        LobbyListener* l = listener_;
        CloseRoom();
        room_ = LobbyRoom{};
        // Called last, with the room already back to its empty state, so the listener may start a
        // new game from here.
        if (l) l->OnLeftRoom();
    }

    // ---- both

    // A room that turned this player away is passed over for a while, not for good: it may
    // have space again later, and two players who missed each other once must still meet.
    void PassOver(std::uint64_t room) { refused_[room] = lastNow_ + options_.retrySeconds; }
    bool PassedOver(std::uint64_t room) const {
        auto it = refused_.find(room);
        return it != refused_.end() && lastNow_ < it->second;
    }

    // Keeps the listener, the player counts, the variant and the rooms passed over, so a search
    // can restart in the middle of a quick game without the caller knowing.
    void StartSearch() {
        CloseRoom();
        room_ = LobbyRoom{};
        room_.state = LobbyRoom::State::Searching;
        room_.capacity = capacity_;
        started_ = -1; // the search window starts at the next Poll, on its clock
    }

    void AskNow(double now) {
        if (now < nextQuery_) return;
        nextQuery_ = now + options_.queryInterval;
        // Old offers go with each query, so a room that has since filled or closed stops counting
        // unless it answers again. Poll weighs the offers at hand before it gets here.
        offers_.clear();
        wire::Query q;
        q.variant = variant_;
        q.senderRoom = room_.roomId;
        auto bytes = wire::Encode(q);
        ENetAddress to{};
        to.port = options_.discoveryPort;
        to.host = ENET_HOST_BROADCAST;
        SendDatagram(askSocket_, to, bytes);
        to.host = kLoopbackBroadcast;
        SendDatagram(askSocket_, to, bytes);
    }

    // The room to go to: the fullest with space, then the lowest id. While hosting alone only
    // a room that beats ours counts (more players, or one and a lower id).
    std::optional<FoundOffer> BestOffer(bool mustBeatOurs) {
        std::optional<FoundOffer> best;
        for (auto& f : offers_) {
            if (f.offer.players >= f.offer.capacity) continue;
            if (mustBeatOurs && f.offer.players == 1 && f.offer.roomId > room_.roomId) continue;
            if (!best || f.offer.players > best->offer.players ||
                (f.offer.players == best->offer.players && f.offer.roomId < best->offer.roomId))
                best = f;
        }
        return best;
    }

    // Runs on the hosting side after the roster grows. With four players needed, one gives 25,
    // three give 75 and the fourth connects the room. A connected room stays connected: nothing
    // here takes it back.
    void UpdateSetup() {
        const int n = static_cast<int>(room_.participants.size());
        if (n >= minPlayers_ && room_.state != LobbyRoom::State::Connected) {
            room_.state = LobbyRoom::State::Connected;
            Report(100);
            if (listener_) listener_->OnRoomConnected(true);
        } else if (room_.state != LobbyRoom::State::Connected) {
            // Set up as far as the players needed are there; never 100 before it connects.
            Report(std::min(99, 100 * n / minPlayers_));
        }
    }

    // Keeps the room's set-up percentage and tells the listener when it changed.
    void Report(int percent) {
        // The room's value is written even when nothing changed, since a new search resets it to
        // its default while reported_ keeps what the listener last heard.
        room_.setupPercent = static_cast<float>(percent);
        if (percent == reported_) return;
        reported_ = percent;
        if (listener_) listener_->OnRoomSetupProgress(static_cast<float>(percent));
    }

    void Send(ENetPeer* peer, const std::vector<std::uint8_t>& bytes) {
        if (!peer) return;
        ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
        // ENet owns the packet once the send succeeds; on failure it is still ours to free.
        if (p && enet_peer_send(peer, 0, p) < 0) enet_packet_destroy(p);
    }

    void SendDatagram(ENetSocket s, const ENetAddress& to, const std::vector<std::uint8_t>& bytes) {
        if (s == ENET_SOCKET_NULL) return;
        ENetBuffer b;
        // ENetBuffer has no const form; sending just reads the bytes.
        b.data = const_cast<std::uint8_t*>(bytes.data());
        b.dataLength = bytes.size();
        // Without a network the broadcast to it fails; the loopback one still goes out.
        enet_socket_send(s, &to, &b, 1);
    }

    // Ends all connections and forgets the offers, but leaves room_, the listener and the asking
    // socket alone; callers set room_ themselves. It can be called with nothing open.
    void CloseRoom() {
        if (host_) {
            for (auto& n : newcomers_)
                if (n.peer) enet_peer_disconnect_now(n.peer, 0);
            if (hostPeer_) enet_peer_disconnect_now(hostPeer_, 0);
            enet_host_flush(host_);
            enet_host_destroy(host_);
        }
        host_ = nullptr;
        hostPeer_ = nullptr;
        newcomers_.clear();
        offers_.clear();
        CloseSocket(answerSocket_);
        hostPort_ = 0;
    }

    EnetLobbyOptions options_;
    // Open for the lobby's whole life, as both searching and hosting alone need to ask;
    // answerSocket_ is open just while hosting.
    ENetSocket askSocket_ = ENET_SOCKET_NULL;
    ENetSocket answerSocket_ = ENET_SOCKET_NULL;
    ENetHost* host_ = nullptr;
    // Set while a guest and null while hosting. It points into host_ and must not outlive it.
    ENetPeer* hostPeer_ = nullptr;
    std::uint16_t hostPort_ = 0;
    std::vector<std::uint8_t> buffer_;

    bool signedIn_ = false;
    std::string name_;
    std::uint64_t selfId_ = 0;

    LobbyRoom room_;
    LobbyListener* listener_ = nullptr;
    int minPlayers_ = 2, capacity_ = 6, variant_ = 0;
    // The last percentage the listener heard; -1 lets any first value through, 0 included.
    int reported_ = -1;
    int drops_ = 0;

    // Times in seconds on the clock that the caller passes to Poll.
    double lastNow_ = 0, started_ = -1, searchUntil_ = 0, nextQuery_ = 0, joinDeadline_ = 0;
    std::uint64_t joiningRoom_ = 0;
    std::vector<FoundOffer> offers_;
    std::vector<Newcomer> newcomers_;
    // Rooms that turned this player away or could not be reached, until when they are passed over.
    std::map<std::uint64_t, double> refused_;
};
} // namespace

std::unique_ptr<Lobby> CreateEnetLobby(const EnetLobbyOptions& options, std::string& why) {
    if (enet_initialize() != 0) {
        why = "the network library could not start";
        return nullptr;
    }
    // Each failure undoes what came before it, so a null result leaves ENet uninitialised by this
    // call and no socket open.
    ENetSocket ask = OpenDatagramSocket(0, false);
    if (ask == ENET_SOCKET_NULL) {
        enet_deinitialize();
        why = "no network socket can be opened";
        return nullptr;
    }
    return std::make_unique<EnetLobby>(options, ask);
}

} // namespace platform
