// Model loading: a small toy written as a glTF binary comes back as an object tree with mesh
// renderers, material slots, a blend shape, a collider and its extras; files that are missing,
// not glTF, cut short, inconsistent or not regular files give one error line and no object;
// vertex arrays stored as quantized integers read back as their values.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tiny_gltf.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/collider.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model_loader.h"

namespace {

namespace fs = std::filesystem;

// Appends floats to the buffer as one accessor of `type` and answers its index.
int AddAccessor(tinygltf::Model& m, const std::vector<float>& values, int type, bool bounds) {
  auto& bytes = m.buffers[0].data;
  // Taken before the buffer grows, so it is where this array starts. Floats alone are appended
  // here, which keeps each start a multiple of four.
  const size_t offset = bytes.size();
  bytes.resize(offset + values.size() * sizeof(float));
  std::memcpy(bytes.data() + offset, values.data(), values.size() * sizeof(float));
  tinygltf::BufferView view;
  view.buffer = 0;
  view.byteOffset = offset;
  view.byteLength = values.size() * sizeof(float);
  m.bufferViews.push_back(view);
  tinygltf::Accessor a;
  a.bufferView = static_cast<int>(m.bufferViews.size()) - 1;
  a.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
  a.type = type;
  // The count is in elements, not floats: nine floats read as VEC3 make 3.
  a.count = values.size() / (type == TINYGLTF_TYPE_VEC3 ? 3 : 1);
  if (bounds) {
    a.minValues = {-1, -1, 0};
    a.maxValues = {1, 1, 0.5};
  }
  m.accessors.push_back(a);
  return static_cast<int>(m.accessors.size()) - 1;
}

// A root "Toy" with a two-slot base and one bubble child: a triangle whose press moves it back.
tinygltf::Model SmallToy() {
  // The accessors made below get the indices 0 (positions), 1 (normals) and 2 (press), with 36
  // bytes and a view each, 108 bytes in all. Other tests edit the model by these indices and
  // sizes, so a change of order or length here changes what they test.
  tinygltf::Model m;
  m.asset.version = "2.0";
  m.buffers.resize(1);
  const std::vector<float> tri = {-1, -1, 0, 1, -1, 0, 0, 1, 0.5f};
  const std::vector<float> up = {0, 0, 1, 0, 0, 1, 0, 0, 1};
  // These are offsets added to the positions, not positions: at full weight the third vertex goes
  // from z 0.5 to 0.
  const std::vector<float> press = {0, 0, -0.5f, 0, 0, -0.5f, 0, 0, -0.5f};
  const int pos = AddAccessor(m, tri, TINYGLTF_TYPE_VEC3, true);
  const int nrm = AddAccessor(m, up, TINYGLTF_TYPE_VEC3, false);
  const int morph = AddAccessor(m, press, TINYGLTF_TYPE_VEC3, true);

  for (const char* name : {"Pink", "Mint"}) {
    tinygltf::Material mat;
    mat.name = name;
    mat.pbrMetallicRoughness.baseColorFactor = {1.0, 0.5, 0.7, 1.0};
    m.materials.push_back(mat);
  }
  tinygltf::Mesh base;
  base.name = "Base";
  // Both primitives name the same accessors and differ in their material alone, which is what
  // makes them two slots over one set of vertices.
  for (int slot = 0; slot < 2; ++slot) {
    tinygltf::Primitive p;
    p.attributes["POSITION"] = pos;
    p.attributes["NORMAL"] = nrm;
    p.material = slot;
    base.primitives.push_back(p);
  }
  m.meshes.push_back(base);
  tinygltf::Mesh bubble;
  bubble.name = "Bubble";
  tinygltf::Primitive p;
  p.attributes["POSITION"] = pos;
  p.attributes["NORMAL"] = nrm;
  p.material = 0;
  p.targets.push_back({{"POSITION", morph}});
  bubble.primitives.push_back(p);
  bubble.weights = {0.25};
  m.meshes.push_back(bubble);

  tinygltf::Node root;
  root.name = "Toy";
  root.mesh = 0;
  root.children = {1};
  tinygltf::Value::Object extras;
  extras["colors"] = tinygltf::Value(tinygltf::Value::Array{
      tinygltf::Value(tinygltf::Value::Array{tinygltf::Value(1.0), tinygltf::Value(0.0), tinygltf::Value(0.0)})});
  root.extras = tinygltf::Value(extras);
  tinygltf::Node child;
  child.name = "Bubble";
  child.mesh = 1;
  child.translation = {0.5, 0.0, 0.0};
  tinygltf::Value::Object collider;
  collider["radius"] = tinygltf::Value(0.4);
  tinygltf::Value::Object cextras;
  cextras["collider"] = tinygltf::Value(collider);
  child.extras = tinygltf::Value(cextras);
  // Children are named by their index in this array: the root's {1} means the second entry, so the
  // order must stay root, then child.
  m.nodes = {root, child};
  tinygltf::Scene scene;
  scene.nodes = {0};
  m.scenes.push_back(scene);
  m.defaultScene = 0;
  return m;
}

// Gives each test a world of its own with a silent log, and a scratch folder that goes away with
// the fixture. The process id in the folder's name keeps test runs going on at the same time out
// of each other's files.
class ModelLoader : public ::testing::Test {
 protected:
  ModelLoader() {
    world.log().set_echo(false);
    dir = fs::temp_directory_path() / ("poptoy-model-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  ~ModelLoader() override { fs::remove_all(dir); }

  fs::path write(const tinygltf::Model& model, const std::string& name) {
    const fs::path file = dir / name;
    tinygltf::TinyGLTF writer;
    // The flags embed images and buffers, turn pretty printing off and choose the binary form.
    // Compact JSON matters to write_patched, whose search texts have no spaces in them.
    EXPECT_TRUE(writer.WriteGltfSceneToFile(&model, file.string(), true, true, false, true));
    return file;
  }

  // A glTF binary with one piece of its JSON replaced, for numbers the writer cannot write
  // (it stores an accessor's offset as an int).
  fs::path write_patched(const tinygltf::Model& model, const std::string& name, const std::string& from,
                         const std::string& to) {
    const fs::path file = write(model, name);
    std::ifstream in(file, std::ios::binary);
    std::string glb((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    uint32_t json_size = 0;
    // A glTF binary starts with a 12-byte header; the JSON chunk's length follows at byte 12, its
    // type at 16 and its text at 20.
    std::memcpy(&json_size, glb.data() + 12, 4);
    std::string json = glb.substr(20, json_size);
    const size_t at = json.find(from);
    EXPECT_NE(at, std::string::npos) << from << " in " << json;
    // EXPECT_NE records the failure but does not stop, and replace() at npos would throw, so the
    // unpatched file is returned instead.
    if (at == std::string::npos) return file;
    // Replaces the first match alone. The format wants chunks in multiples of four bytes and JSON
    // padded with spaces, so a text of 1001 bytes grows to 1004 before its length is written.
    json.replace(at, from.size(), to);
    while (json.size() % 4) json += ' ';
    // Starts with the binary chunk's own length and type, so it can be carried over unchanged: the
    // patch moves it but alters nothing inside.
    const std::string rest = glb.substr(20 + json_size);
    const auto u32 = [](size_t v) {
      const auto n = static_cast<uint32_t>(v);
      return std::string(reinterpret_cast<const char*>(&n), 4);
    };
    // Both lengths must follow the patch: the total at byte 8 counts the 12-byte header, the JSON
    // chunk's 8-byte head, its text and the rest; the one at byte 12 counts the text alone. The
    // magic, the version and the chunk type are copied.
    const std::string out =
        glb.substr(0, 8) + u32(20 + json.size() + rest.size()) + u32(json.size()) + glb.substr(16, 4) + json + rest;
    std::ofstream(file, std::ios::binary | std::ios::trunc) << out;
    return file;
  }

  // Counts over the whole life of the world's log, so a test that loads several files compares
  // with the count taken before each load.
  size_t errors() {
    size_t n = 0;
    for (const auto& line : world.log().all()) n += line.level == engine::LogLevel::Error;
    return n;
  }

  engine::World world;
  fs::path dir;
};

TEST_F(ModelLoader, AToyComesBackAsATreeWithSlotsABlendShapeAColliderAndExtras) {
  engine::Object* toy = engine::load_model(world, write(SmallToy(), "toy.glb"), nullptr);
  ASSERT_NE(toy, nullptr);
  EXPECT_EQ(errors(), 0u);
  EXPECT_EQ(toy->name(), "Toy");
  auto* base = toy->get_component<engine::MeshRenderer>();
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(base->materials.size(), 2u) << "one material per slot";
  EXPECT_EQ(base->mesh->submeshes.size(), 2u);
  EXPECT_NEAR(base->materials[1]->color.g, 0.5f, 1e-6f);
  auto* extras = toy->get_component<engine::NodeExtras>();
  ASSERT_NE(extras, nullptr);
  EXPECT_NE(extras->json.find("colors"), std::string::npos);

  // The child is looked up by its node's name, which SmallToy sets apart from the name of its mesh
  // even though both read the same.
  engine::Object* bubble = toy->find_child("Bubble");
  ASSERT_NE(bubble, nullptr);
  EXPECT_NEAR(bubble->local_position().x, 0.5f, 1e-6f);
  auto* skinned = bubble->get_component<engine::SkinnedMeshRenderer>();
  ASSERT_NE(skinned, nullptr) << "a mesh with a morph target is skinned";
  EXPECT_TRUE(skinned->mesh->has_blend_shape());
  EXPECT_NEAR(skinned->get_blend_shape_weight(0), 25.0f, 1e-4f) << "file weights 0..1 become 0..100";
  auto* collider = bubble->get_component<engine::SphereCollider>();
  ASSERT_NE(collider, nullptr);
  EXPECT_NEAR(collider->radius, 0.4f, 1e-6f);
}

TEST_F(ModelLoader, ANodeWithoutAColliderTakesItsMeshs) {
  tinygltf::Model m = SmallToy();
  tinygltf::Value::Object collider;
  collider["radius"] = tinygltf::Value(0.25);
  tinygltf::Value::Object extras;
  extras["collider"] = tinygltf::Value(collider);
  // Mesh 1 now has a collider of radius 0.25, while node 1 keeps its own of 0.4; the different
  // radii tell which of the two was used.
  m.meshes[1].extras = tinygltf::Value(extras);
  tinygltf::Node twin = m.nodes[1];
  // The copy brought the node's collider along. Emptying the extras leaves the mesh, shared by
  // both nodes, as the one place a collider can come from.
  twin.extras = tinygltf::Value();
  m.nodes.push_back(twin);
  m.nodes[0].children.push_back(2);
  engine::Object* toy = engine::load_model(world, write(m, "shared.glb"), nullptr);
  ASSERT_NE(toy, nullptr);
  ASSERT_EQ(toy->child_count(), 2u);
  const auto* own = toy->child(0)->get_component<engine::SphereCollider>();
  const auto* shared = toy->child(1)->get_component<engine::SphereCollider>();
  ASSERT_NE(own, nullptr);
  ASSERT_NE(shared, nullptr) << "the mesh's collider stands for the node without one";
  EXPECT_NEAR(own->radius, 0.4f, 1e-6f) << "a node's own collider comes first";
  EXPECT_NEAR(shared->radius, 0.25f, 1e-6f);
  EXPECT_EQ(toy->get_component<engine::SphereCollider>(), nullptr) << "the base's mesh has none";
}

TEST_F(ModelLoader, QuantizedVertexArraysReadBackAsTheirValues) {
  // The toy's triangle stored in each integer form the format allows, each element padded to
  // four bytes; the third vertex holds each type's extremes.
  struct Case {
    const char* what;
    int type;
    bool normalized;
    std::vector<int> stored;  // three per vertex
    std::vector<float> want;
  };
  // Normalized signed values are divided by 32767 or 127 and held at -1: -32768 / 32767 is a
  // little below -1 and must read as -1. Unsigned ones are divided by 65535 or 255. Plain integers
  // keep their value, so -32768 stays -32768.
  const Case cases[] = {
      {"normalized short",
       TINYGLTF_COMPONENT_TYPE_SHORT,
       true,
       {-32767, 0, 16384, 1, -1, 0, 32767, -32768, 0},
       {-1, 0, 16384 / 32767.0f, 1 / 32767.0f, -1 / 32767.0f, 0, 1, -1, 0}},
      {"normalized byte",
       TINYGLTF_COMPONENT_TYPE_BYTE,
       true,
       {-127, 0, 64, 1, -1, 0, 127, -128, 0},
       {-1, 0, 64 / 127.0f, 1 / 127.0f, -1 / 127.0f, 0, 1, -1, 0}},
      {"normalized unsigned short",
       TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
       true,
       {0, 1, 65535, 2, 3, 4, 65535, 0, 0},
       {0, 1 / 65535.0f, 1, 2 / 65535.0f, 3 / 65535.0f, 4 / 65535.0f, 1, 0, 0}},
      {"normalized unsigned byte",
       TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
       true,
       {0, 1, 255, 2, 3, 4, 255, 0, 0},
       {0, 1 / 255.0f, 1, 2 / 255.0f, 3 / 255.0f, 4 / 255.0f, 1, 0, 0}},
      {"plain short",
       TINYGLTF_COMPONENT_TYPE_SHORT,
       false,
       {-3, 0, 2, 1, -1, 0, 32767, -32768, 0},
       {-3, 0, 2, 1, -1, 0, 32767, -32768, 0}},
      {"plain unsigned byte",
       TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
       false,
       {0, 1, 2, 3, 4, 5, 255, 0, 0},
       {0, 1, 2, 3, 4, 5, 255, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tinygltf::Model m = SmallToy();
    const size_t size = static_cast<size_t>(tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(c.type)));
    // Three bytes are padded to 4 and three shorts (6 bytes) to 8, since glTF wants every vertex
    // element to start on a multiple of four. A loader that ignored the stride would read the
    // padding as coordinates from the second vertex on.
    const size_t stride = size == 1 ? 4 : 8;
    auto& bytes = m.buffers[0].data;
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = bytes.size();
    view.byteLength = 3 * stride;
    view.byteStride = stride;
    bytes.resize(bytes.size() + 3 * stride, 0);
    for (size_t i = 0; i < c.stored.size(); ++i) {
      // Value i belongs to vertex i / 3, component i % 3. With shorts, i = 5 is vertex 1's z, at 1
      // * 8 + 2 * 2 = 12 bytes into the view.
      const size_t at = view.byteOffset + (i / 3) * stride + (i % 3) * size;
      if (size == 1) {
        bytes[at] = static_cast<unsigned char>(c.stored[i]);
      } else {
        // The unsigned cast keeps the low 16 bits, which serves both signs: -1 is stored as
        // 0xFFFF, the same bits as 65535, and the component type decides how they read back.
        const auto v = static_cast<uint16_t>(c.stored[i]);
        std::memcpy(&bytes[at], &v, 2);
      }
    }
    m.bufferViews.push_back(view);
    tinygltf::Accessor a;
    a.bufferView = static_cast<int>(m.bufferViews.size()) - 1;
    a.componentType = c.type;
    a.normalized = c.normalized;
    a.type = TINYGLTF_TYPE_VEC3;
    a.count = 3;
    m.accessors.push_back(a);
    // The second slot still names the float positions, so it is dropped to leave the new accessor
    // as the base mesh's one source of positions.
    m.meshes[0].primitives.resize(1);
    m.meshes[0].primitives[0].attributes["POSITION"] = static_cast<int>(m.accessors.size()) - 1;
    // Core glTF allows floats alone for positions; integer ones need this extension, listed as
    // required because a reader without it could not show the mesh.
    m.extensionsUsed = m.extensionsRequired = {"KHR_mesh_quantization"};

    engine::Object* toy = engine::load_model(world, write(m, "quantized.glb"), nullptr);
    ASSERT_NE(toy, nullptr);
    EXPECT_EQ(errors(), 0u);
    const auto& positions = toy->get_component<engine::MeshRenderer>()->mesh->positions;
    ASSERT_EQ(positions.size(), 3u);
    for (size_t i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(positions[i / 3][static_cast<int>(i % 3)], c.want[i]) << i;
  }
}

TEST_F(ModelLoader, BadFilesGiveOneErrorLineAndNoObject) {
  const fs::path good = write(SmallToy(), "good.glb");
  std::ifstream in(good, std::ios::binary);
  // The bytes of a valid file, so that the half written below fails for its length and not for its
  // content.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  tinygltf::Model broken = SmallToy();
  broken.meshes[1].primitives[0].attributes["POSITION"] = 99;  // no such accessor
  tinygltf::Model cyclic = SmallToy();
  cyclic.nodes[1].children = {0};  // a node that holds its own parent
  const fs::path inconsistent = write(broken, "broken.glb");
  const fs::path looped = write(cyclic, "cyclic.glb");
  // Offsets that wrap past 2^64 to a few bytes: a sum would pass the bounds and read before the
  // buffer. The first accessor and view start at 0, so the writer leaves their offsets out.
  const fs::path wrapped_view = write_patched(SmallToy(), "wrapped.glb", R"("byteLength":36)",
                                              R"("byteLength":36,"byteOffset":18446744073709551612)");
  // Here the offset is 2^64 - 8, and in the view above 2^64 - 4. Adding the array's 36 bytes in 64
  // bits wraps to 28 and 32, which both look as if they fit.
  const fs::path wrapped_accessor = write_patched(SmallToy(), "wrapped2.glb", R"("bufferView":0)",
                                                  R"("bufferView":0,"byteOffset":18446744073709551608)");
  // All-zero accessors (no buffer view): nothing in the file pays for their count.
  auto zeros = [](size_t count, int primitives) {
    tinygltf::Model m = SmallToy();
    tinygltf::Accessor a = m.accessors[0];
    a.bufferView = -1;
    a.count = count;
    // The copied bounds describe the triangle, not an array of zeros.
    a.minValues.clear();
    a.maxValues.clear();
    m.accessors.push_back(a);
    m.meshes[0].primitives.resize(1);
    // Assigning the whole map drops the normals as well; their count of 3 would not match and
    // could give the loader another reason to refuse the file.
    m.meshes[0].primitives[0].attributes = {{"POSITION", static_cast<int>(m.accessors.size()) - 1}};
    // Extra primitives are copies that name the same accessor: two of 600,000 ask for 1,200,000
    // vertices, though the file describes the array once.
    m.meshes[0].primitives.resize(static_cast<size_t>(primitives), m.meshes[0].primitives[0]);
    return m;
  };
  tinygltf::Model wide = SmallToy();
  // A 32-bit integer is as wide as a float, so the accessor still lies within its view and a
  // bounds check alone would let it through.
  wide.accessors[0].componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;  // 32-bit vertex integers
  wide.accessors[0].count = 1;
  tinygltf::Model deep = SmallToy();
  // Nodes 0 and 1 exist already. Each turn links the last node to index i and then adds that node,
  // so the chain runs 0, 1, 2 up to 299. It holds no cycle, so a check for cycles alone would not
  // stop it.
  for (int i = 2; i < 300; ++i) {
    deep.nodes.back().children = {i};
    deep.nodes.push_back(tinygltf::Node{});
  }

  struct Case {
    const char* what;
    fs::path file;
  };
  // These streams are temporaries, closed at the end of their statements, so the files are
  // complete on disk before a load opens them.
  std::ofstream(dir / "text.glb") << "not a model at all";
  std::ofstream(dir / "cut.glb", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  std::ofstream(dir / "empty.glb", std::ios::binary);
  const Case cases[] = {{"a missing file", dir / "none.glb"},
                        {"text", dir / "text.glb"},
                        {"a file cut in half", dir / "cut.glb"},
                        {"an empty file", dir / "empty.glb"},
                        {"an accessor that does not exist", inconsistent},
                        {"a node cycle", looped},
                        {"a buffer view whose end wraps past 2^64", wrapped_view},
                        {"an accessor whose offset wraps past 2^64", wrapped_accessor},
                        {"4,294,967,295 zero vertices", write(zeros(4294967295u, 1), "zeros4g.glb")},
                        {"100,000,000 zero vertices", write(zeros(100000000u, 1), "zeros100m.glb")},
                        {"one zero accessor shared past the vertex budget", write(zeros(600000u, 2), "shared.glb")},
                        {"a node chain 300 deep", write(deep, "deep.glb")},
                        {"positions as 32-bit integers", write(wide, "wide.glb")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t before = errors();
    // The world is shared by all the cases, so an object left by one failed load would show up as
    // one root too many.
    const size_t roots = world.roots().size();
    EXPECT_EQ(engine::load_model(world, c.file, nullptr), nullptr);
    EXPECT_EQ(errors(), before + 1);
    EXPECT_EQ(world.roots().size(), roots) << "nothing half-built is left behind";
    // Asked for, the reason comes back to the caller, the logged line's words, and is not logged.
    std::string why = "stale";
    // The text starts as "stale" to show that a failure replaces what the caller passed in and
    // does not append to it.
    EXPECT_EQ(engine::load_model(world, c.file, nullptr, why), nullptr);
    // This call logs nothing, so the last line is still that of the call before it, and the two
    // must give the same reason for the same file.
    EXPECT_EQ("model: " + why, world.log().all().back().text);
    EXPECT_TRUE(why.starts_with(c.file.string() + ": ")) << why;
    EXPECT_EQ(errors(), before + 1);
  }
  // And a model that loads empties it.
  std::string why = "stale";
  EXPECT_NE(engine::load_model(world, write(SmallToy(), "fine.glb"), nullptr, why), nullptr);
  EXPECT_EQ(why, "");
}

}  // namespace

namespace {

// Names that are not regular files: a folder, and a FIFO no one writes to (opening it the
// usual way waits for a writer for ever), as the model itself or as a .gltf's buffer. Run in a
// child with an alarm, so that a hang fails the test instead of stopping it.
TEST_F(ModelLoader, FilesThatAreNotRegularAreRefusedAtOnce) {
  fs::create_directories(dir / "folder");
  fs::create_directories(dir / "folder.glb");
  // The names without an extension serve as buffers of the .gltf files below, those ending in .glb
  // as models.
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((dir / "pipe.glb").c_str(), 0600), 0);
  auto gltf_with_buffer = [&](const std::string& name, const std::string& uri) {
    // The buffer's uri is a bare name, which glTF resolves against the model's own folder, where
    // the folder and the FIFO were made.
    std::ofstream(dir / name) << R"({"asset":{"version":"2.0"},"buffers":[{"uri":")" << uri
                              << R"(","byteLength":12}]})";
    return dir / name;
  };
  const std::pair<const char*, fs::path> cases[] = {
      {"a folder as the model", dir / "folder.glb"},
      {"a FIFO as the model", dir / "pipe.glb"},
      {"a buffer naming a folder", gltf_with_buffer("folder-buffer.gltf", "folder")},
      {"a buffer naming a FIFO", gltf_with_buffer("pipe-buffer.gltf", "pipe")},
  };
  // The child works on its own copy of the world and of the test's state. Expectations that fail
  // there are unknown to the parent, so the result has to travel in the exit status.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // SIGALRM ends a process that does not handle it, so a blocked open becomes a death by signal,
    // which WIFSIGNALED reports below.
    alarm(30);
    for (const auto& [what, file] : cases) {
      SCOPED_TRACE(what);
      const size_t before = errors();
      EXPECT_EQ(engine::load_model(world, file, nullptr), nullptr);
      EXPECT_EQ(errors(), before + 1);
      const std::string line = world.log().all().back().text;
      EXPECT_NE(line.find("not a regular file"), std::string::npos) << line;
    }
    // Leaves without running destructors. A plain return would let the child delete the folder the
    // parent still owns and go on to run the remaining tests a second time.
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  // Blocks until the child ends; the alarm bounds that wait.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_FALSE(WIFSIGNALED(status)) << "the loader hung (or crashed) on a name that is not a regular file";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
