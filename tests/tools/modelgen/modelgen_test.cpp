// The toy generator: the table reader's errors, every toy of the real table within its budget,
// and a flat toy, a turn-over toy and a keyring loaded back through the engine's model loader in
// the layout the play scene relies on.
#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "modelgen/catalog.h"
#include "modelgen/generate.h"
#include "modelgen/glb.h"
#include "modelgen/toy.h"
#include "platform/core/collider.h"
#include "platform/core/world.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model_loader.h"
#include "support/build_paths.h"
#include "support/text_file.h"

namespace {

// Tests the toy generator in three stages, each resting on the one before: parsing the table text,
// building toys in memory, and loading the written bytes back through the engine. The real table
// is parsed once and shared, and recipes are passed around as references into that one catalog, so
// a recipe's address serves as its identity in later lookups. The malformed cases start from the
// real text with one spot altered, so the error seen comes from that change. The parameterized
// tests load a cached build into a fresh world for each run.
const std::string kTable = (SourceDir() / "assets/models.tsv").string();

std::string table_text() { return ReadFileText(kTable); }

// Parsed on first use and kept until the process ends, so references and pointers to its toys stay
// valid across tests. The check inside is EXPECT because ASSERT needs a function returning void; a
// table that fails to parse is reported by whichever test asks first.
const modelgen::Catalog& real_catalog() {
  static const modelgen::Catalog catalog = [] {
    modelgen::Catalog c;
    std::string error;
    EXPECT_TRUE(modelgen::read_catalog(kTable, c, error)) << error;
    return c;
  }();
  return catalog;
}

const modelgen::ToyRecipe& recipe(int category, int index) {
  for (const auto& r : real_catalog().toys)
    if (r.category == category && r.index == index) return r;
  // A reference has to be returned even after the failure is recorded, so the first toy stands in.
  // This needs a catalog with at least one toy.
  ADD_FAILURE() << "no toy " << category << "/" << index;
  return real_catalog().toys.front();
}

// The row of toy c/m in the table text, so a case can replace one cell of a real row.
std::string replace_cell(const std::string& text, int category, int index, int cell, const std::string& value) {
  std::string out, line;
  std::istringstream in(text);
  // The tab closing the key keeps an index from matching a longer one: "2\t1\t" does not match the
  // row starting "2\t10\t".
  const std::string key = std::to_string(category) + "\t" + std::to_string(index) + "\t";
  while (std::getline(in, line)) {
    // Searching backwards from position 0 can match at the start of the line alone, so this is a
    // prefix test.
    if (line.rfind(key, 0) == 0) {
      std::vector<std::string> cells;
      size_t start = 0;
      // Each pass cuts the text before the next tab. For "2\t0\tcircle" the loop yields "2" and
      // "0"; "circle" has no tab after it and is added once the loop ends.
      for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        cells.push_back(line.substr(start, tab - start));
      cells.push_back(line.substr(start));
      // Cells count from 0 in the header's order, so 0 is category, 3 is bubbles and 8 is palette.
      // The number must be below the row's cell count.
      cells[static_cast<size_t>(cell)] = value;
      line.clear();
      for (size_t i = 0; i < cells.size(); ++i) line += (i ? "\t" : "") + cells[i];
    }
    // getline drops the newline, so it is put back here, also for rows that were not touched. Line
    // numbers in the altered text therefore match the original.
    out += line + "\n";
  }
  return out;
}

// Removes the row instead of blanking it. Rows after it keep their own index values.
std::string drop_row(const std::string& text, int category, int index) {
  std::string out, line;
  std::istringstream in(text);
  const std::string key = std::to_string(category) + "\t" + std::to_string(index) + "\t";
  while (std::getline(in, line))
    if (line.rfind(key, 0) != 0) out += line + "\n";
  return out;
}

TEST(ModelTable, RealTableHasEveryToyOfTheCatalog) {
  const auto& c = real_catalog();
  ASSERT_EQ(c.toys.size(), 97u);
  std::map<int, int> per_category;
  for (const auto& r : c.toys) ++per_category[r.category];
  // The table is compared with the counts the game itself uses. A category with no rows reads as 0
  // from the map and fails as a plain mismatch.
  for (int k = 0; k < modelgen::kCategoryCount; ++k) EXPECT_EQ(per_category[k], Catalog::Models(k));
}

TEST(ModelTable, MalformedTablesAreRejectedWithTheLine) {
  const std::string good = table_text();
  struct Case {
    const char* what;
    std::string text;
    const char* message;
  };
  const std::string header_line = "category\tindex\tname\tbubbles\tparts\tshape\tlayout\tpaint\tpalette";
  std::string no_header = good;
  // replace throws std::out_of_range when find returns npos, so a table whose header was reworded
  // stops the test here and cannot slip through unaltered.
  no_header.replace(no_header.find(header_line), header_line.size(), "category\tindex\tname");
  // Where two checks could catch the same change, the row is picked so that the wanted one
  // answers. Dropping 3/9 takes the last of ten models, leaving indexes 0 to 8 in order, so the
  // count is reported and not the order. The extra row at the end holds 8 cells where the header
  // names 9.
  const Case cases[] = {
      {"empty text", "", "no header line"},
      {"wrong header", no_header, "the header must name the columns"},
      {"category out of range", replace_cell(good, 2, 0, 0, "9"), "is not a number from 0 to 6"},
      {"index not a number", replace_cell(good, 2, 3, 1, "x"), "is not a number"},
      {"index out of order", replace_cell(good, 2, 3, 1, "5"), "out of order"},
      {"a row missing", drop_row(good, 3, 9), "has 9 models, expected 10"},
      {"name twice", replace_cell(good, 2, 1, 2, "circle"), "appears twice"},
      {"too many bubbles", replace_cell(good, 2, 0, 3, "61"), "takes 12 to 60"},
      {"keyring with a lattice's count", replace_cell(good, 5, 0, 3, "20"), "takes 2 to 12"},
      {"parts out of range", replace_cell(good, 2, 0, 4, "9"), "must be a number from 2 to 7"},
      {"unknown layout", replace_cell(good, 2, 0, 6, "spiral"), "unknown layout 'spiral'"},
      {"bad colour", replace_cell(good, 2, 0, 8, "#ff0000 #00ff00 #zz0000 #0000ff #ffffff #000000"), "is not #rrggbb"},
      {"colours and parts differ", replace_cell(good, 2, 0, 8, "#ff0000 #00ff00"), "colours"},
      {"a category row changed",
       [&] {
         std::string t = good;
         // The 12 characters replaced are "Plain Case" (10), the tab and the digit, so the text
         // keeps its length and one count changes from 9 to 8.
         t.replace(t.find("Plain Case\t9"), 12, "Plain Case\t8");
         return t;
       }(),
       "differ from the ones the game was built with"},
      {"a cell missing", good + "6\t10\textra\t20\t2\tbold-circle\thex\trows:0-1\n", "tab-separated cells"},
  };
  for (const Case& c : cases) {
    modelgen::Catalog out;
    std::string error;
    EXPECT_FALSE(modelgen::parse_catalog(c.text, "models.tsv", out, error)) << c.what;
    // The message is matched by a fragment, which leaves the rest of its wording free to change.
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    // The message has to begin with the source name handed to the parser, so a reader knows which
    // file to open.
    EXPECT_EQ(error.rfind("models.tsv", 0), 0u) << c.what << ": " << error;
  }
}

// An undrawn shape must not block the rest of the table: parsing succeeds with a warning that
// quotes the name, and the toy still builds.
TEST(ModelTable, UnknownShapeWarnsAndBuildsABlob) {
  modelgen::Catalog c;
  std::string error;
  ASSERT_TRUE(modelgen::parse_catalog(replace_cell(table_text(), 2, 0, 5, "not-drawn-yet"), "t", c, error)) << error;
  EXPECT_TRUE(std::any_of(c.warnings.begin(), c.warnings.end(),
                          [](const std::string& w) { return w.find("'not-drawn-yet'") != std::string::npos; }));
  modelgen::ToyModel toy;
  // The toy is looked up in this test's own catalog, because recipe() would return the unaltered
  // row. The search cannot come up empty: the edit changed the shape cell and left category and
  // index alone.
  const auto& r = *std::find_if(c.toys.begin(), c.toys.end(), [](auto& t) { return t.category == 2 && t.index == 0; });
  EXPECT_TRUE(modelgen::build_toy(r, toy, error)) << error;
}

// These rows parse cleanly and fail later, in build_toy. That is why parsing is asserted to
// succeed first: a failure there would mean the case no longer reaches the check it is meant for.
TEST(ModelTable, RecipesTheShapeCannotHoldFailWithAReason) {
  struct Case {
    int category, index, cell;
    const char* value;
    const char* message;
  };
  const Case cases[] = {
      {2, 0, 7, "rows:0-5 ears=1", "does not have"},
      {2, 0, 7, "spiral:0-2", "is not rows, cols, rings, depth or solid"},
      {2, 0, 6, "fixed", "needs a shape that places its own bubbles"},
  };
  for (const Case& k : cases) {
    modelgen::Catalog c;
    std::string error;
    ASSERT_TRUE(
        modelgen::parse_catalog(replace_cell(table_text(), k.category, k.index, k.cell, k.value), "t", c, error))
        << error;
    const auto& r = *std::find_if(c.toys.begin(), c.toys.end(),
                                  [&](auto& t) { return t.category == k.category && t.index == k.index; });
    modelgen::ToyModel toy;
    EXPECT_FALSE(modelgen::build_toy(r, toy, error)) << k.value;
    EXPECT_NE(error.find(k.message), std::string::npos) << error;
  }
}

// The whole catalog generated once for the binary's tests (one process, see tests/CMakeLists.txt),
// on as many threads as there are cores.
const std::vector<modelgen::GeneratedToy>& all_toys() {
  static const std::vector<modelgen::GeneratedToy> toys = modelgen::generate(real_catalog(), {}, 0);
  return toys;
}

TEST(ModelGeneration, EveryToyBuildsWithinItsBudget) {
  const auto& toys = all_toys();
  ASSERT_EQ(toys.size(), 97u);
  for (const auto& g : toys) {
    const auto& r = *g.recipe;
    SCOPED_TRACE(std::to_string(r.category) + "/" + std::to_string(r.index) + " " + r.name);
    // Stops at the first toy that did not build, since its triangle and bubble counts would say
    // nothing.
    ASSERT_TRUE(g.ok) << g.error;
    EXPECT_LE(g.triangles, modelgen::kTriangleBudget);
    EXPECT_EQ(g.bubbles, static_cast<size_t>(r.bubbles));
    // Category 5 has its own range, the same 2 to 12 that the table reader enforces; the other
    // categories use 12 to 60.
    if (r.category == 5) {
      EXPECT_GE(g.bubbles, 2u);
      EXPECT_LE(g.bubbles, 12u);
    } else {
      EXPECT_GE(g.bubbles, 12u);
      EXPECT_LE(g.bubbles, 60u);
    }
  }
}

TEST(ModelGeneration, SameTableGivesTheSameBytesWhateverTheThreads) {
  // A few toys on one thread against the same toys of the whole catalog on every core (at
  // least two threads, whatever the machine).
  std::vector<const modelgen::ToyRecipe*> some = {&recipe(2, 2), &recipe(4, 0), &recipe(5, 4)};
  const auto one = modelgen::generate(real_catalog(), some, 1);
  // hardware_concurrency may return 0 when the count is unknown, and that also counts as one core
  // here.
  const bool one_core = std::thread::hardware_concurrency() < 2;
  // On a single core the shared catalog run would have used one thread as well and the comparison
  // would prove nothing, so the chosen toys are generated again on three threads.
  const auto many = one_core ? modelgen::generate(real_catalog(), some, 3) : std::vector<modelgen::GeneratedToy>{};
  for (size_t i = 0; i < some.size(); ++i) {
    // With one core the match is by position, which relies on generate returning toys in the order
    // asked. Otherwise it is by recipe address, which works because both runs point into the same
    // catalog.
    const modelgen::GeneratedToy* other = one_core ? &many[i] : nullptr;
    for (const auto& g : all_toys())
      if (!other && g.recipe == some[i]) other = &g;
    ASSERT_NE(other, nullptr) << some[i]->name;
    // Whole files are compared, so a change in vertex order or metadata counts as a difference
    // too.
    EXPECT_EQ(one[i].glb, other->glb) << some[i]->name;
  }
}

// A toy of the catalog as the generator builds it and its file's bytes, built once for every
// test of the toy.
struct BuiltToy {
  modelgen::ToyModel model;
  std::vector<unsigned char> glb;
  std::string error;  // empty when built
};

// Results are kept by recipe address, so the argument must outlive the cache, as recipes from the
// shared catalog do. A std::map does not move its elements when others are added, so a returned
// reference stays valid.
const BuiltToy& built_toy(const modelgen::ToyRecipe& r) {
  static std::map<const modelgen::ToyRecipe*, BuiltToy> built;
  auto [it, fresh] = built.try_emplace(&r);
  BuiltToy& b = it->second;
  // write_glb runs only after build_toy succeeds. If either fails without giving a reason, a text
  // is filled in, because callers take an empty error to mean success. A failed build is cached
  // too and not tried again.
  if (fresh && (!modelgen::build_toy(r, b.model, b.error) || !modelgen::write_glb(b.model, b.glb, b.error)) &&
      b.error.empty()) {
    b.error = "not built";
  }
  return b;
}

// A toy written to a file and loaded by the engine, as the play scene does.
class LoadedToy : public ::testing::TestWithParam<std::pair<int, int>> {
 protected:
  // A fatal failure in here makes GoogleTest skip the test body, so the tests can use root_ and
  // toy_ without checking them.
  void SetUp() override {
    const auto [c, m] = GetParam();
    r_ = &recipe(c, m);
    const BuiltToy& built = built_toy(*r_);
    ASSERT_TRUE(built.error.empty()) << built.error;
    toy_ = &built.model;
    const std::vector<unsigned char>& bytes = built.glb;
    // Category, index and process id in the name keep parallel runs from writing over or deleting
    // each other's files.
    dir_ = std::filesystem::path(::testing::TempDir()) /
           ("modelgen_" + std::to_string(c) + "_" + std::to_string(m) + "_" + std::to_string(::getpid()));
    // The folders must exist before the write, since an ofstream creates the file but not its
    // parents.
    std::filesystem::create_directories(dir_ / "Prefabs" / std::to_string(c));
    file_ = dir_ / "Prefabs" / std::to_string(c) / (std::to_string(m) + ".glb");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // load_model opens the file.
    std::ofstream(file_, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    root_ = engine::load_model(world_, file_, nullptr);
    ASSERT_NE(root_, nullptr);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  const modelgen::ToyRecipe* r_ = nullptr;
  const modelgen::ToyModel* toy_ = nullptr;
  std::filesystem::path dir_, file_;
  engine::World world_;
  engine::Object* root_ = nullptr;
};

TEST_P(LoadedToy, HasTheLayoutThePlaySceneRelies) {
  const size_t k = static_cast<size_t>(r_->parts);
  auto* base = root_->get_component<engine::MeshRenderer>();
  ASSERT_NE(base, nullptr) << "the root's base";
  EXPECT_EQ(root_->get_component<engine::SkinnedMeshRenderer>(), nullptr);
  // One material per part on the base; the bubbles' colours are compared with these by group
  // number below.
  EXPECT_EQ(base->material_count(), k);

  auto* extras = root_->get_component<engine::NodeExtras>();
  ASSERT_NE(extras, nullptr);
  const auto j = nlohmann::json::parse(extras->json);
  ASSERT_TRUE(j["colors"].is_array());
  // The list may hold more colours than there are parts, but not fewer.
  ASSERT_GE(j["colors"].size(), k);
  for (const auto& c : j["colors"]) {
    ASSERT_EQ(c.size(), 4u);
    for (const auto& v : c) EXPECT_TRUE(v.is_number() && v.get<double>() >= 0 && v.get<double>() <= 1);
  }

  // Group i holds the bubbles of part i; a part that colours only the base (a rim, a frame)
  // leaves its group empty.
  ASSERT_LE(root_->children().size(), k);
  size_t bubbles = 0;
  for (size_t g = 0; g < root_->children().size(); ++g) {
    const auto& group = root_->children()[g];
    EXPECT_EQ(group->name(), "Group" + std::to_string(g));
    for (const auto& bubble : group->children()) {
      ++bubbles;
      EXPECT_EQ(bubble->name(), "Bubble");
      auto* skin = bubble->get_component<engine::SkinnedMeshRenderer>();
      ASSERT_NE(skin, nullptr);
      EXPECT_EQ(skin->blend_shape_count(), 1);
      EXPECT_EQ(skin->get_blend_shape_weight(0), 0.0f);
      ASSERT_EQ(skin->material_count(), 1u);
      // Group i is coloured by part i: its bubbles use the base's material i.
      EXPECT_EQ(skin->material(0)->color, base->material(g)->color);
      auto* collider = bubble->get_component<engine::SphereCollider>();
      ASSERT_NE(collider, nullptr);
      EXPECT_GE(collider->radius, static_cast<float>(toy_->bubble_radius));
      ASSERT_FALSE(bubble->children().empty());
      EXPECT_EQ(bubble->children()[0]->name(), "Ring");
      EXPECT_NE(bubble->children()[0]->get_component<engine::MeshRenderer>(), nullptr) << "the ring";
    }
  }
  EXPECT_EQ(bubbles, static_cast<size_t>(r_->bubbles));
}

TEST_P(LoadedToy, PressMovesTheBubbleTheWayItsToyPlays) {
  engine::Object* bubble = nullptr;
  for (const auto& group : root_->children())
    if (!bubble && !group->children().empty()) bubble = group->children()[0].get();
  ASSERT_NE(bubble, nullptr);
  const auto& mesh = *bubble->get_component<engine::SkinnedMeshRenderer>()->mesh;
  ASSERT_EQ(mesh.morph_positions.size(), mesh.positions.size());
  float rest_front = -1e9f, rest_back = 1e9f, pressed_front = -1e9f, pressed_back = 1e9f;
  // Mesh vertices are relative to the bubble, so its z is added to bring them into the same space
  // as the face.
  const float z0 = bubble->local_position().z;  // the face the bubble stands on
  for (size_t i = 0; i < mesh.positions.size(); ++i) {
    // The morph target stores offsets, so the fully pressed position is the rest position plus the
    // offset of the same vertex. This is why the two arrays must be equally long.
    const float rest = mesh.positions[i].z + z0, pressed = rest + mesh.morph_positions[i].z;
    rest_front = std::max(rest_front, rest);
    rest_back = std::min(rest_back, rest);
    pressed_front = std::max(pressed_front, pressed);
    pressed_back = std::min(pressed_back, pressed);
  }
  if (r_->two_sided()) {
    // Weight 100 is weight 0 mirrored through the slab's middle: turned over, a pressed bubble
    // stands raised just as an untouched one did on the front.
    EXPECT_GT(rest_front, z0);
    // Mirroring through z = 0 swaps front and back. A bubble resting between -0.05 and 0.2 must
    // lie between -0.2 and 0.05 when pressed: the negated back gives 0.2 again, and the negated
    // front gives -0.05.
    EXPECT_NEAR(-pressed_back, rest_front, 1e-3);
    EXPECT_NEAR(-pressed_front, rest_back, 1e-3);
  } else {
    EXPECT_GT(rest_front, z0 + 0.01f);
    EXPECT_LE(pressed_front, z0 + 1e-4f);  // a dimple in the face
  }
}

INSTANTIATE_TEST_SUITE_P(FlatTurnOverKeyringBold, LoadedToy,
                         ::testing::Values(std::pair{2, 2}, std::pair{3, 0}, std::pair{4, 0}, std::pair{5, 4},
                                           std::pair{6, 3}),
                         [](const auto& info) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, so toy 2/2 becomes c2_m2.
                           return "c" + std::to_string(info.param.first) + "_m" + std::to_string(info.param.second);
                         });

}  // namespace
