/*
 * Turns the JSON files below a content folder into scenes, templates and typed assets. Open reads
 * project.json, sets up tags, layers and the build list, and gives the runtime a scene source;
 * scenes are then built by ContentSceneBuild, in steps or in one go. Objects that place a template
 * get their own copy of a prototype that Resources::Load builds once and caches. Problems are
 * gathered in a LoadContext with their place in the file, so that one ContentError can report many
 * of them. The root, the cache and the build count are shared by everything here without a lock,
 * so calls belong on one thread.
 */
#include "platform/content/Content.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "platform/content/ComponentRegistry.h"
#include "platform/core/BackgroundRelease.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"

namespace platform {

namespace fs = std::filesystem;

namespace {
// Every content path is joined to this folder, so it must be set before the first ReadJson.
fs::path g_root;
bool g_open = false;
// Kept inside a function so that the list exists by the first use, even when a hook is added
// during static initialisation.
std::vector<Content::ProjectHook>& Hooks() {
    static std::vector<Content::ProjectHook> hooks;
    return hooks;
}
// A count and not a flag: one stepped build can be under way while another scene is built.
int g_buildsUnderWay = 0;
std::vector<Content::SceneBuiltHook>& SceneBuiltHooks() {
    static std::vector<Content::SceneBuiltHook> hooks;
    return hooks;
}

// Keyed by resource path without folder prefix or extension, such as "Audio/Hit". All four parts
// live until Resources::Clear.
struct ResourceCache {
    std::unordered_map<std::string, std::unique_ptr<SceneObject>> templates;
    std::unordered_map<std::string, Json> assets;
    // The type is lost in the void pointer; LoadTyped checks it against the loader's type before
    // handing one out.
    std::unordered_map<std::string, std::shared_ptr<void>> typed;
    // Paths already looked for in vain, so that the disk is asked and the warning logged just once
    // for each.
    std::unordered_set<std::string> missing;
};
ResourceCache& Cache() {
    static ResourceCache c;
    return c;
}

// A template that places itself, directly or through others; thrown while it is built
// and turned into the error of the file that closes the circle.
struct TemplateCycle : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Ends a load by throwing what the context gathered, one error per line. Of 23 errors the first 20
// are written out, followed by "... and 3 more".
[[noreturn]] void Fail(const LoadContext& ctx) {
    std::string msg;
    size_t shown = 0;
    for (const auto& e : ctx.errors()) {
        if (shown == 20) {
            msg += "\n... and " + std::to_string(ctx.errors().size() - shown) + " more";
            break;
        }
        if (!msg.empty()) msg += '\n';
        msg += e;
        ++shown;
    }
    throw ContentError(msg);
}

std::string LineColumn(const std::string& text, size_t byte) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

// Deeper than any scene or template needs (the world nests 19 levels), shallow enough that
// building the objects cannot run out of stack.
constexpr int kMaxNesting = 100;

// The byte at which `text` opens its (kMaxNesting + 1)th level of objects and lists, or
// npos. Brackets inside strings do not count.
size_t TooDeepAt(const std::string& text) {
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Jumps to the closing quote. A backslash skips the character after it, so an escaped
        // quote does not end the string.
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
        } else if (c == '{' || c == '[') {
            if (++depth > kMaxNesting) return i;
        } else if (c == '}' || c == ']') {
            // A stray closing bracket can take the depth below zero; that is left for the parser
            // to report.
            --depth;
        }
    }
    return std::string::npos;
}

// The parser tells where it stopped only to an event handler; this one listens for that.
struct StopPlace : nlohmann::json_sax<Json> {
    // Offset from 0 of the token the parser stopped at; it stays 0 when no error is reported.
    size_t byte = 0;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception&) override {
        // The position is just past the token; the place to show is where it starts.
        byte = position >= token.size() ? position - token.size() : 0;
        // Returning false ends the parse; only the first fault is wanted.
        return false;
    }
};

// The part of nlohmann's message after "[json.exception.xxx.nnn] ... : ".
std::string ParserWords(const std::string& what) {
    // Syntax errors carry a line and column of their own, which is cut away up to the next ": "
    // because the caller writes its own position.
    size_t at = what.find("parse error");
    if (at != std::string::npos) {
        const size_t colon = what.find(": ", at);
        return colon == std::string::npos ? what : what.substr(colon + 2);
    }
    // Other errors have just the bracketed id in front, so the text after "] " is kept.
    at = what.find("] ");
    return at == std::string::npos ? what : what.substr(at + 2);
}

// Any other key in an object is an error, so a misspelt one is reported instead of ignored.
// "comment" is accepted and has no effect.
const std::unordered_set<std::string> kObjectKeys = {"name", "tag", "layer", "active", "position", "rotation",
                                                     "scale", "components", "children", "template", "comment"};

// Reads the object keys shared by plain objects and template placements.
void ReadObjectHeader(SceneObject& o, const Json& j, LoadContext& ctx, bool isTemplatePlacement) {
    // Unknown keys are recorded and reading goes on, so one load can show several mistakes. Each
    // Push needs its Pop, or later errors would name the wrong place.
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!kObjectKeys.count(it.key())) {
            ctx.Push(it.key());
            ctx.Error("unknown object key '" + it.key() + "'");
            ctx.Pop();
        }
    }
    // A placement without a name keeps the one from its template; a plain object has none to fall
    // back on.
    if (j.contains("name")) {
        ctx.Push("name");
        if (j["name"].is_string()) o.SetName(j["name"].get<std::string>());
        else ctx.Error("expected a string name, found " + JsonTypeName(j["name"]));
        ctx.Pop();
    } else if (!isTemplatePlacement) {
        ctx.Error("object without a \"name\"");
    }
    if (j.contains("tag")) {
        ctx.Push("tag");
        if (!j["tag"].is_string()) ctx.Error("expected a string tag");
        else if (!Tags::IsDefined(j["tag"].get<std::string>()))
            ctx.Error("tag '" + j["tag"].get<std::string>() + "' is not declared in project.json");
        else o.SetTag(j["tag"].get<std::string>());
        ctx.Pop();
    }
    if (j.contains("layer")) {
        ctx.Push("layer");
        const Json& l = j["layer"];
        // A layer is given by name or by number. NumberFits comes before the conversion to int, so
        // a huge number is refused rather than wrapped into the valid range.
        if (l.is_string()) {
            int layer = Layers::NameToLayer(l.get<std::string>());
            if (layer < 0) ctx.Error("layer '" + l.get<std::string>() + "' is not declared in project.json");
            else o.SetLayer(layer);
        } else if (l.is_number_integer() && NumberFits<int>(l) && l.get<int>() >= 0 && l.get<int>() < Layers::kCount) {
            o.SetLayer(l.get<int>());
        } else {
            ctx.Error("expected a layer name or a number 0..31, found " + JsonTypeName(l));
        }
        ctx.Pop();
    }
    if (j.contains("active")) {
        ctx.Push("active");
        if (j["active"].is_boolean()) o.SetActive(j["active"].get<bool>());
        else ctx.Error("expected true or false");
        ctx.Pop();
    }
    // Each transform key is applied just when present, so a placement that gives only a position
    // keeps the template's rotation and scale. All three are relative to the parent.
    Transform& t = o.transform();
    if (j.contains("position")) {
        ctx.Push("position");
        Vector3 p{0};
        if (ReadFloats(j["position"], &p.x, 3, ctx)) t.SetLocalPosition(p);
        ctx.Pop();
    }
    if (j.contains("rotation")) {
        ctx.Push("rotation");
        Vector3 e{0};
        // The file holds three Euler angles, converted here to the quaternion the transform
        // stores.
        if (ReadFloats(j["rotation"], &e.x, 3, ctx)) t.SetLocalRotation(Euler(e));
        ctx.Pop();
    }
    if (j.contains("scale")) {
        ctx.Push("scale");
        const Json& s = j["scale"];
        Vector3 v{1};
        // A single number scales evenly: 2 means (2, 2, 2). Otherwise three numbers are expected.
        if (s.is_number()) {
            if (NumberFits<float>(s)) t.SetLocalScale(Vector3(s.get<float>()));
            else ctx.Error(OutOfRange<float>(s));
        } else if (ReadFloats(s, &v.x, 3, ctx)) {
            t.SetLocalScale(v);
        }
        ctx.Pop();
    }
}

// Declared ahead because BuildChildren and BuildObject call each other.
std::unique_ptr<SceneObject> BuildObject(const Json& j, LoadContext& ctx, Transform* parent, const std::string& parentPath,
                                         bool withChildren = true);

// The path errors in an object's own keys name: its "name" if it has one.
std::string ChildPath(const std::string& parentPath, const Json& j, const std::string& fallback) {
    // Looks the name up in the JSON because the object has not taken it yet: its header is read
    // after this path is set. Parent "World" and name "Door" give "World/Door".
    const auto it = j.find("name");
    const std::string name = it != j.end() && it->is_string() ? it->get<std::string>() : fallback;
    return parentPath.empty() ? name : parentPath + "/" + name;
}

void BuildChildren(SceneObject& o, const Json& j, LoadContext& ctx, const std::string& path) {
    if (!j.contains("children")) return;
    ctx.Push("children");
    const Json& ch = j["children"];
    if (!ch.is_array()) ctx.Error("expected a list of children");
    else
        for (size_t i = 0; i < ch.size(); ++i) {
            ctx.Push(std::to_string(i));
            // A malformed child comes back null with its error already recorded; its siblings are
            // still built so that their errors show up too.
            auto child = BuildObject(ch[i], ctx, &o.transform(), path);
            if (child) o.transform().AdoptChild(std::move(child));
            ctx.Pop();
        }
    ctx.Pop();
}

void BuildComponents(SceneObject& o, const Json& j, LoadContext& ctx) {
    if (!j.contains("components")) return;
    ctx.Push("components");
    const Json& list = j["components"];
    if (!list.is_array()) {
        ctx.Error("expected a list of components");
        ctx.Pop();
        return;
    }
    auto& reg = ComponentRegistry::Get();
    for (size_t i = 0; i < list.size(); ++i) {
        ctx.Push(std::to_string(i));
        const Json& cj = list[i];
        // A bad entry is reported and skipped, and the loop goes on with the rest of the list.
        // Each early exit has to undo the Push of its index.
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
            ctx.Error("a component needs a \"type\" string");
            ctx.Pop();
            continue;
        }
        std::string type = cj["type"].get<std::string>();
        const ComponentType* ct = reg.Find(type);
        if (!ct) {
            ctx.Error("unknown component type '" + type + "'");
            ctx.Pop();
            continue;
        }
        // Attached before its fields are read, since the readers write straight into the
        // component. A plain object is suspended at this point, so its hooks wait until the whole
        // tree is there.
        Component* c = o.AttachComponent(ct->create(), ct->hooks);
        void* self = ct->self(c);
        for (auto it = cj.begin(); it != cj.end(); ++it) {
            // Keys are taken in the order the JSON object yields them, not the order in which the
            // type declares its fields.
            const std::string& key = it.key();
            if (key == "type" || key == "comment") continue;
            ctx.Push(key);
            if (key == "enabled") {
                if (it.value().is_boolean()) c->SetEnabledSilently(it.value().get<bool>());
                else ctx.Error("expected true or false");
            } else if (const FieldInfo* f = ct->info.FindField(key)) {
                f->read(self, it.value(), ctx);
            } else {
                ctx.Error("component '" + type + "' has no field '" + key + "'");
            }
            ctx.Pop();
        }
        ctx.Pop();
    }
    ctx.Pop();
}

// A placed template always comes whole; a plain object leaves its children to the caller
// when `withChildren` is false (the scene builder spreads them over frames).
std::unique_ptr<SceneObject> BuildObject(const Json& j, LoadContext& ctx, Transform* parent, const std::string& parentPath,
                                         bool withChildren) {
    (void)parent;
    // A null result goes with a recorded error in each case, so callers may skip the object and
    // leave the failure to the final check of the context.
    if (!j.is_object()) {
        ctx.Error("expected an object, found " + JsonTypeName(j));
        return nullptr;
    }
    std::unique_ptr<SceneObject> o;
    if (j.contains("template")) {
        ctx.Push("template");
        if (!j["template"].is_string()) {
            ctx.Error("expected a resource path");
            ctx.Pop();
            return nullptr;
        }
        std::string res = j["template"].get<std::string>();
        const SceneObject* t = nullptr;
        try {
            // The first placement of a template builds it here, and that may in turn load the
            // templates it places.
            t = Resources::Load(res);
        } catch (const TemplateCycle& e) {
            // Said where the placement that closes the circle is written.
            ctx.Error(e.what());
            // Throws at once, since the circle cannot be built. As a ContentError it passes the
            // outer placements unchanged, so the message keeps the file where the circle closes.
            Fail(ctx);
        }
        if (!t) {
            ctx.Error("template '" + res + "' does not exist");
            ctx.Pop();
            return nullptr;
        }
        ctx.Pop();
        // The cached template is shared by every placement, so this object's own name, transform
        // and additions go onto a copy.
        o = CopyDetached(*t);
        ctx.SetObjectPath(ChildPath(parentPath, j, o->name()));
        ReadObjectHeader(*o, j, ctx, true);
        // Listed components and children are added to those the template brought along; nothing of
        // the template is replaced by them.
        if (j.contains("components") || j.contains("children")) {
            // Additions to a placed template.
            std::string path = parentPath.empty() ? o->name() : parentPath + "/" + o->name();
            ctx.SetObjectPath(path);
            BuildComponents(*o, j, ctx);
            BuildChildren(*o, j, ctx, path);
        }
        return o;
    }
    // The name is a placeholder until the header is read; if the file gives none, an error is
    // recorded and this name stays for the paths.
    o = std::make_unique<SceneObject>("GameObject");
    // Keeps component hooks from running on a half-built object. Finish or BuildTemplate lifts the
    // suspension at the end.
    o->SetSuspended(true);
    ctx.SetObjectPath(ChildPath(parentPath, j, o->name()));
    ReadObjectHeader(*o, j, ctx, false);
    // Computed after the header so that it uses the name the object ended up with; children build
    // their own paths on it.
    std::string path = parentPath.empty() ? o->name() : parentPath + "/" + o->name();
    ctx.SetObjectPath(path);
    BuildComponents(*o, j, ctx);
    if (withChildren) BuildChildren(*o, j, ctx, path);
    return o;
}

// Objects a node stands for, as the builder counts its work: a placed template with
// everything added below it, or a plain object with all its children.
size_t CountObjects(const Json& j) {
    // An object with two children, one of which has a child of its own, counts 4. An entry that is
    // no object counts 1, because the builder takes it up once as well. What a template holds in
    // its own file is not counted.
    size_t n = 1;
    if (!j.is_object()) return n;
    if (auto it = j.find("children"); it != j.end() && it->is_array())
        for (const auto& c : *it) n += CountObjects(c);
    return n;
}

// Paths in references start at one of the file's top objects.
SceneObject* ResolveIn(const std::vector<SceneObject*>& roots, const std::string& path) {
    // A leading slash is optional. For "World/Door/Handle" the first part selects a top object
    // named World, and "Door/Handle" is looked up below it.
    std::string_view p = path;
    if (!p.empty() && p.front() == '/') p.remove_prefix(1);
    size_t slash = p.find('/');
    std::string_view first = p.substr(0, slash);
    // Top objects may share a name: when the rest of the path is not found under one, the next of
    // that name is tried.
    for (SceneObject* r : roots) {
        if (r->name() != first) continue;
        if (slash == std::string_view::npos) return r;
        if (Transform* t = r->transform().Find(p.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

std::unique_ptr<SceneObject> BuildTree(const Json& doc, LoadContext& ctx) {
    auto root = BuildObject(doc, ctx, nullptr, "");
    if (!root) return nullptr;
    std::vector<SceneObject*> roots{root.get()};
    // References are resolved once the whole tree stands, as they may point to objects written
    // further down. Failures land in the context, which the caller has to check.
    ctx.ResolveAll([&](const std::string& p) { return ResolveIn(roots, p); });
    return root;
}

} // namespace


void Content::Open(const fs::path& root, Runtime& runtime) {
    // Checked before Close, so a wrong folder leaves the content that was open untouched.
    if (!fs::is_directory(root)) throw ContentError("content folder '" + root.string() + "' does not exist");
    Close();
    g_root = root;
    g_open = true;
    fs::path projectFile = root / "project.json";
    Json project = ReadJson("project.json");
    LoadContext ctx("project.json");
    // The pointer reaches into `project`, which lives until Open returns.
    auto field = [&](const char* key) -> const Json* { return project.contains(key) ? &project[key] : nullptr; };
    // Without the reset, names declared by a previously opened project would still be accepted.
    Tags::Reset();
    Layers::Reset();
    if (const Json* tags = field("tags")) {
        ctx.Push("tags");
        if (!tags->is_array()) ctx.Error("expected a list of tag names");
        else
            for (const auto& t : *tags) {
                if (t.is_string()) Tags::Define(t.get<std::string>());
                else ctx.Error("expected a tag name, found " + JsonTypeName(t));
            }
        ctx.Pop();
    }
    if (const Json* layers = field("layers")) {
        ctx.Push("layers");
        if (!layers->is_object()) ctx.Error("expected an object of layer number to name");
        else
            for (auto it = layers->begin(); it != layers->end(); ++it) {
                int n = -1;
                // JSON keys are strings, so the number has to be parsed. When that throws, n stays
                // -1 and the range check below reports the key.
                try {
                    n = std::stoi(it.key());
                } catch (...) {
                }
                if (n < 0 || n >= Layers::kCount || !it.value().is_string())
                    ctx.Error("layer '" + it.key() + "' needs a number 0..31 and a name");
                else Layers::Set(n, it.value().get<std::string>());
            }
        ctx.Pop();
    }
    std::vector<std::string> buildList;
    if (const Json* bl = field("buildList")) {
        ctx.Push("buildList");
        if (!bl->is_array()) ctx.Error("expected a list of scene names");
        else
            for (const auto& s : *bl) {
                if (!s.is_string()) {
                    ctx.Error("expected a scene name");
                    continue;
                }
                std::string name = s.get<std::string>();
                // Checks that each listed scene has its file now, rather than when the game first
                // switches to it.
                if (!fs::exists(root / "scenes" / (name + ".json")))
                    ctx.Error("scene '" + name + "' has no file scenes/" + name + ".json");
                buildList.push_back(name);
            }
        ctx.Pop();
    } else {
        ctx.Error("project.json needs a \"buildList\"");
    }
    // Project errors are thrown together, before the runtime is given a build list or a scene
    // source.
    if (!ctx.ok()) Fail(ctx);
    runtime.scenes().SetBuildList(buildList);
    SceneSource src;
    // Two ways to load: `read` parses the whole file and `build` makes the scene in one go, while
    // `begin` returns a build to be stepped over several frames.
    src.read = [](const std::string& name) -> std::shared_ptr<void> {
        return std::make_shared<Json>(ReadJson("scenes/" + name + ".json"));
    };
    // The cast must name the type `read` creates; the void pointer between them carries no check.
    src.build = [](Scene& scene, const std::shared_ptr<void>& data) {
        BuildScene(scene, *std::static_pointer_cast<Json>(data), "scenes/" + scene.name() + ".json");
    };
    src.begin = [](const std::string& name) { return BeginScene("scenes/" + name + ".json"); };
    runtime.scenes().SetSource(std::move(src));
    // Hooks run last, when tags, layers and the scene source are in place, and get the parsed
    // project to read keys of their own.
    for (auto& h : Hooks()) h(project);
}

const fs::path& Content::Root() { return g_root; }
bool Content::IsOpen() { return g_open; }

// Pointers from Resources::Load and LoadAsset end here with the cache. Registered hooks stay, and
// run again at the next Open.
void Content::Close() {
    Resources::Clear();
    g_open = false;
    g_root.clear();
}

void Content::AddProjectHook(ProjectHook hook) { Hooks().push_back(std::move(hook)); }
void Content::AddSceneBuiltHook(SceneBuiltHook hook) { SceneBuiltHooks().push_back(std::move(hook)); }
// Lets asset loaders tell a request made during a scene's build from a single one; clip synthesis
// starts its helper thread on this.
bool Content::SceneBeingBuilt() { return g_buildsUnderWay > 0; }

// The path is relative to the root. Errors lead with that short form and give the full path in
// brackets.
Json Content::ReadJson(const fs::path& file) {
    fs::path full = g_root / file;
    std::ifstream in(full, std::ios::binary);
    if (!in) throw ContentError(file.string() + ": cannot be read (" + full.string() + ")");
    std::stringstream ss;
    ss << in.rdbuf();
    return ParseJson(ss.str(), file.string());
}

Json Content::ParseJson(const std::string& text, const std::string& fileName) {
    const fs::path file(fileName);
    // Runs ahead of the parser, so text nested too deeply is refused before any tree is made from
    // it.
    if (const size_t at = TooDeepAt(text); at != std::string::npos)
        throw ContentError(file.string() + ": at " + LineColumn(text, at) + ": nested more than " +
                           std::to_string(kMaxNesting) + " levels deep (objects and lists within each other)");
    try {
        // A syntax error counts its byte from 1, with 0 for none, while LineColumn counts from 0;
        // hence the step back by one in the handler.
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        // nlohmann's text reads "[json.exception.parse_error.101] parse error at line 1, column 32: <what>".
        throw ContentError(file.string() + ": at " + LineColumn(text, e.byte ? e.byte - 1 : 0) +
                           ": malformed JSON: " + ParserWords(e.what()));
    } catch (const Json::exception& e) {
        // A number no double holds (1e999) and the like: the parser says where only to a
        // handler, so parse again with one to find the place.
        StopPlace place;
        Json::sax_parse(text, &place);
        std::string what = ParserWords(e.what());
        // 406 is the library's id for a number that overflows. From "number overflow parsing
        // '1e999'" the quoted part is kept, giving "number out of range: 1e999".
        if (e.id == 406) {
            const size_t quote = what.find('\'');
            what = "number out of range: " +
                   (quote == std::string::npos ? what : what.substr(quote + 1, what.size() - quote - 2));
        }
        throw ContentError(file.string() + ": at " + LineColumn(text, place.byte) + ": " + what);
    }
}

namespace {
// Builds a scene's objects a slice at a time, detached from every scene: reading the
// file, parsing it, then about a sixteenth of its objects per step, then the references.
// Nothing is added to a scene before Finish, so the scene shown meanwhile goes on as it
// was, and a fault anywhere throws before anything of the new scene exists.
class ContentSceneBuild : public SceneBuild {
public:
    // A given document skips reading and parsing and starts at Plan. ctx_ is built from file_, so
    // file_ has to stay declared before it.
    ContentSceneBuild(std::string file, std::shared_ptr<const Json> doc) : file_(std::move(file)), ctx_(file_), doc_(std::move(doc)) {
        stage_ = doc_ ? Stage::Plan : Stage::Read;
        ++g_buildsUnderWay;
    }
    ~ContentSceneBuild() override {
        // A build dropped halfway, or ended by an exception, gives its count back here; a finished
        // one has already done so.
        if (!finished_) --g_buildsUnderWay;
    }

    // Does one slice of work and returns true once everything is built and resolved; further calls
    // then change nothing. Faults leave as ContentError.
    bool Step() override {
        switch (stage_) {
        case Stage::Read: {
            const fs::path full = g_root / file_;
            std::ifstream in(full, std::ios::binary);
            if (!in) throw ContentError(file_ + ": cannot be read (" + full.string() + ")");
            std::stringstream ss;
            ss << in.rdbuf();
            text_ = ss.str();
            stage_ = Stage::Parse;
            progress_ = 0.1f;
            return false;
        }
        case Stage::Parse:
            // Parsing is not split, so for a big file this one step can outlast the others.
            doc_ = std::make_shared<const Json>(Content::ParseJson(text_, file_));
            // The text is no longer needed once parsed; shrinking as well as clearing asks for its
            // memory back before the objects are made.
            text_.clear();
            text_.shrink_to_fit();
            [[fallthrough]];
        case Stage::Plan:
            Plan();
            stage_ = Stage::Build;
            progress_ = 0.25f;
            return false;
        case Stage::Build:
            BuildSome();
            // The stage repeats until the stack is empty. A scene with no objects passes through
            // it once.
            if (work_.empty()) stage_ = Stage::Resolve;
            // Building covers the stretch from 0.25 to 0.95: with 64 of 128 objects made it stands
            // at 0.6. The max avoids dividing by zero in an empty scene.
            progress_ = 0.25f + 0.7f * static_cast<float>(built_) / static_cast<float>(std::max<size_t>(total_, 1));
            return false;
        case Stage::Resolve: {
            std::vector<SceneObject*> roots;
            for (auto& b : roots_) roots.push_back(b.get());
            // Runs after the last object is made, since a reference may point to any of them.
            // Mistakes gathered while planning and building are thrown just below, along with
            // unresolved paths.
            ctx_.ResolveAll([&](const std::string& p) { return ResolveIn(roots, p); });
            if (!ctx_.ok()) Fail(ctx_); // nothing was added to a scene yet
            stage_ = Stage::Done;
            progress_ = 1.0f;
            return true;
        }
        case Stage::Done:
            return true;
        }
        return true;
    }

    float progress() const override { return progress_; }

    // Completes whatever steps remain, so it works on a fresh build as well as on one stepped to
    // its end.
    void Finish(Scene& scene) override {
        while (!Step()) {
        }
        std::vector<SceneObject*> roots;
        // The raw pointers are taken first, because AddRoot receives the ownership and leaves
        // roots_ with empty entries.
        for (auto& b : roots_) roots.push_back(b.get());
        for (auto& b : roots_) scene.AddRoot(std::move(b), false);
        roots_.clear();
        // Everything is in the scene (and findable, by path or by type) before the first Awake.
        for (SceneObject* r : roots) r->SetSuspended(false);
        // A second loop, so that no Awake runs while another top object of the scene is still
        // suspended.
        for (SceneObject* r : roots) r->Awaken();
        // The description is done with; freeing a big one would hold up the first frame.
        ReleaseInBackground(std::move(doc_));
        finished_ = true;
        // Lowered after the Awake calls, so assets they ask for still count as part of the build,
        // and before the hooks, which no longer see this build as under way.
        --g_buildsUnderWay;
        for (auto& h : SceneBuiltHooks()) h();
    }

private:
    enum class Stage { Read, Parse, Plan, Build, Resolve, Done };
    struct Work {
        // Points into doc_, which therefore has to stay alive and unchanged until the stack is
        // empty.
        const Json* json = nullptr;
        // Its owner is roots_, directly or through a parent. Objects sit in their own allocations,
        // so the pointer survives growth of the vectors.
        SceneObject* parent = nullptr; // null for the file's top objects
        std::string parentPath;
        // For the first child of the third top object: "objects", "2", "children", "0".
        std::vector<std::string> place; // where the object is written in the file
    };

    void Plan() {
        const Json& doc = *doc_;
        if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
            ctx_.Error("a scene file needs {\"objects\": [ ... ]}");
            // Thrown at once, since there is no list to go on with; unknown keys further down are
            // just recorded.
            Fail(ctx_);
        }
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "objects" && it.key() != "comment") {
                ctx_.Push(it.key());
                ctx_.Error("unknown scene key '" + it.key() + "'");
                ctx_.Pop();
            }
        const Json& objs = doc["objects"];
        // Pushed from last to first because work is taken from the back: A, B, C are stacked as C,
        // B, A, and A is built first.
        for (size_t i = objs.size(); i-- > 0;) work_.push_back({&objs[i], nullptr, "", {"objects", std::to_string(i)}});
        for (const auto& o : objs) total_ += CountObjects(o);
        // 3200 objects give 201 per step and so 16 steps; 100 objects give the minimum of 64 and
        // take 2.
        perStep_ = std::max<size_t>(64, total_ / 16 + 1);
    }

    // Depth first, each object before its children and siblings in order, as the whole
    // file would be built at once (the order objects are made in is the order Find sees).
    void BuildSome() {
        size_t done = 0;
        // The limit is checked before an object is taken, so a placement with many additions may
        // overshoot it.
        while (!work_.empty() && done < perStep_) {
            // Moved out of the stack before the pop, because pushing its children later can
            // reallocate the vector.
            Work w = std::move(work_.back());
            work_.pop_back();
            const Json& j = *w.json;
            const bool placed = j.is_object() && j.contains("template");
            // The context has moved on since this object was stacked, so its place in the file is
            // pushed again and popped right after the build.
            for (const auto& p : w.place) ctx_.Push(p);
            // Clears the path left by the previous object, which an error in an entry that is no
            // object would otherwise name.
            ctx_.SetObjectPath("");
            auto o = BuildObject(j, ctx_, w.parent ? &w.parent->transform() : nullptr, w.parentPath, /*withChildren=*/false);
            for (size_t i = 0; i < w.place.size(); ++i) ctx_.Pop();
            // BuildObject makes a placement together with its added children, so they are counted
            // here at once. The weights add up to the total Plan worked out, and progress ends
            // where it should.
            const size_t weight = placed ? CountObjects(j) : 1;
            built_ += weight;
            done += weight;
            // The error is in the context; the loop goes on to find others, and Resolve throws
            // them together.
            if (!o) continue;
            SceneObject* raw = o.get();
            if (w.parent) w.parent->transform().AdoptChild(std::move(o));
            else roots_.push_back(std::move(o));
            // Its children are already built; stacking them as well would make each of them twice.
            if (placed) continue;
            const auto ch = j.find("children");
            if (ch == j.end()) continue;
            const std::string path = w.parentPath.empty() ? raw->name() : w.parentPath + "/" + raw->name();
            if (!ch->is_array()) {
                for (const auto& p : w.place) ctx_.Push(p);
                ctx_.Push("children");
                ctx_.SetObjectPath(path);
                ctx_.Error("expected a list of children");
                // One Pop more than the place has parts, for the extra "children".
                for (size_t i = 0; i <= w.place.size(); ++i) ctx_.Pop();
                continue;
            }
            // Reversed like the top objects, so the first child is next off the stack and its
            // whole branch comes before its siblings.
            for (size_t i = ch->size(); i-- > 0;) {
                Work c{&(*ch)[i], raw, path, w.place};
                c.place.push_back("children");
                c.place.push_back(std::to_string(i));
                work_.push_back(std::move(c));
            }
        }
    }

    std::string file_;
    LoadContext ctx_;
    std::shared_ptr<const Json> doc_;
    // Set at the end of Finish; tells the destructor that the build count has already been
    // lowered.
    bool finished_ = false;
    std::string text_;
    Stage stage_ = Stage::Read;
    float progress_ = 0;
    std::vector<Work> work_;
    // Owns the objects until Finish passes them to the scene, so giving up a build frees what it
    // had made.
    std::vector<std::unique_ptr<SceneObject>> roots_;
    size_t total_ = 0, built_ = 0, perStep_ = 64;
};

} // namespace

// Touches no file yet: a missing or malformed one throws from Step.
std::unique_ptr<SceneBuild> Content::BeginScene(const std::string& file) {
    return std::make_unique<ContentSceneBuild>(file, nullptr);
}

void Content::BuildScene(Scene& scene, const Json& doc, const std::string& file) {
    // Not owned: the caller's document outlives this call.
    ContentSceneBuild build(file, std::shared_ptr<const Json>(&doc, [](const Json*) {}));
    build.Finish(scene);
}

std::unique_ptr<SceneObject> Content::BuildTemplate(const Json& doc, const std::string& file) {
    LoadContext ctx(file);
    auto root = BuildTree(doc, ctx);
    // Checked after resolving, so syntax of the objects and dangling references are reported
    // together. A null root always has a recorded error behind it.
    if (!ctx.ok() || !root) Fail(ctx);
    // Suspension is lifted without the Awaken call that Finish makes for a scene's objects.
    root->SetSuspended(false);
    return root;
}

// ------------------------------------------------------------------- Resources

std::map<std::string, Resources::AnyLoader>& Resources::Loaders() {
    // Maps the text of a file's "asset" key to its loader. Held in a function so that loaders can
    // be registered during static initialisation.
    static std::map<std::string, AnyLoader> loaders;
    return loaders;
}

namespace {
// Resource paths are relative names; anything that could leave the folder is refused.
bool SafeResourcePath(const std::string& path) {
    // Slashes are the one accepted separator, so the same path works on every platform and gives a
    // single cache key.
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
    size_t start = 0;
    // The comparison includes the end of the text so that a trailing slash yields an empty last
    // part: "Audio/" is refused just like "a//b" and "../x".
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string seg = path.substr(start, end - start);
        if (seg.empty() || seg == "." || seg == "..") return false;
        start = end + 1;
    }
    return true;
}

// Relative to the root: "Audio/Hit" becomes resources/Audio/Hit.json.
fs::path ResourceFile(const std::string& path) { return fs::path("resources") / (path + ".json"); }

const Json* LoadResourceJson(const std::string& path) {
    auto& cache = Cache();
    // The pointer handed out stays valid while other assets are added, since an unordered_map does
    // not move its elements when it grows.
    if (auto it = cache.assets.find(path); it != cache.assets.end()) return &it->second;
    if (cache.missing.count(path)) return nullptr;
    // A request made while no content is open is remembered as missing too; Open clears that
    // through Close.
    if (!g_open || !SafeResourcePath(path) || !fs::exists(g_root / ResourceFile(path))) {
        cache.missing.insert(path);
        Log::Warning("resource '", path, "' does not exist");
        return nullptr;
    }
    // Malformed JSON throws before anything is cached, so the next request reads the file again.
    Json doc = Content::ReadJson(ResourceFile(path));
    // "comment" is the loader's own key in every content file (generated files say there
    // what wrote them); asset readers check their keys strictly, so it goes before they look.
    if (doc.is_object() && doc.contains("asset")) doc.erase("comment");
    auto [it, _] = cache.assets.emplace(path, std::move(doc));
    return &it->second;
}
} // namespace

const SceneObject* Resources::Load(const std::string& path) {
    auto& cache = Cache();
    // The cached prototype is handed out as const; BuildObject copies it before making changes.
    if (auto it = cache.templates.find(path); it != cache.templates.end()) return it->second.get();
    // Templates being built, outermost first: one that places itself would never finish.
    static std::vector<std::string> building;
    if (std::find(building.begin(), building.end(), path) != building.end()) {
        std::string chain;
        // Starts at the repeated template, not the outermost one: with A, B, C being built and B
        // asked for again, the chain reads "B, C, B".
        for (auto it = std::find(building.begin(), building.end(), path); it != building.end(); ++it) chain += *it + ", ";
        throw TemplateCycle("template '" + path + "' places itself (" + chain + path + ")");
    }
    const Json* doc = LoadResourceJson(path);
    if (!doc) return nullptr;
    // An "asset" key marks a description for LoadTyped, which holds no object to build.
    if (doc->is_object() && doc->contains("asset")) {
        Log::Warning("resource '", path, "' is an asset, not a template");
        return nullptr;
    }
    building.push_back(path);
    std::unique_ptr<SceneObject> obj;
    try {
        obj = Content::BuildTemplate(*doc, ResourceFile(path).string());
    } catch (...) {
        // Without this, a failed template would stay on the list and its next load would be
        // reported as a circle.
        building.pop_back();
        throw;
    }
    building.pop_back();
    SceneObject* raw = obj.get();
    // Stored once complete. Templates placed inside this one were added to the same map during the
    // build, so no iterator is kept across it.
    cache.templates.emplace(path, std::move(obj));
    return raw;
}

// Returns the JSON of any resource, templates included; callers have to look at the "asset" key
// themselves.
const Json* Resources::LoadAsset(const std::string& path) { return LoadResourceJson(path); }

// Asks the disk each time and neither warns nor remembers the answer, unlike a load.
bool Resources::Exists(const std::string& path) {
    return g_open && SafeResourcePath(path) && fs::exists(g_root / ResourceFile(path));
}

// Looks at one folder without its subfolders, and returns paths that can be passed to the load
// functions as they are. No open content or no such folder gives an empty list.
std::vector<std::string> Resources::List(const std::string& folder) {
    std::vector<std::string> out;
    if (!g_open || (!folder.empty() && !SafeResourcePath(folder))) return out;
    fs::path dir = g_root / "resources" / folder;
    if (!fs::is_directory(dir)) return out;
    for (auto& e : fs::directory_iterator(dir)) {
        if (e.path().extension() != ".json") continue;
        std::string stem = e.path().filename().string();
        // Drops the five characters of ".json"; a dot earlier in the name is kept.
        stem.resize(stem.size() - 5);
        out.push_back(folder.empty() ? stem : folder + "/" + stem);
    }
    // Directory order differs between systems; sorting makes the result the same everywhere.
    std::sort(out.begin(), out.end());
    return out;
}

std::shared_ptr<void> Resources::LoadTyped(const std::string& path, std::type_index wanted) {
    auto& cache = Cache();
    const Json* doc = LoadResourceJson(path);
    if (!doc) return nullptr;
    if (!doc->is_object() || !doc->contains("asset") || !(*doc)["asset"].is_string()) {
        Log::Warning("resource '", path, "' is not an asset");
        return nullptr;
    }
    std::string kind = (*doc)["asset"].get<std::string>();
    auto lit = Loaders().find(kind);
    if (lit == Loaders().end()) {
        // A kind without a loader is an error in the content and throws, while asking for the
        // wrong type below just warns and returns null.
        throw ContentError(ResourceFile(path).string() + ": unknown asset kind '" + kind + "'");
    }
    // Compared before the cache is consulted, so a cached object is never returned to a caller
    // that would cast it to another type.
    if (lit->second.type != wanted) {
        Log::Warning("resource '", path, "' is a ", kind, ", not the kind of asset asked for");
        return nullptr;
    }
    if (auto it = cache.typed.find(path); it != cache.typed.end()) return it->second;
    auto obj = lit->second.load(*doc, path);
    // Looked up afresh after the load, since a loader may ask for other assets and change the map
    // meanwhile.
    cache.typed[path] = obj;
    return obj;
}

void Resources::Clear() {
    // Typed assets live on while someone holds their shared pointer; templates and JSON go at
    // once. Forgetting the missing paths lets files added since be found.
    auto& c = Cache();
    c.templates.clear();
    c.assets.clear();
    c.typed.clear();
    c.missing.clear();
}

} // namespace platform
