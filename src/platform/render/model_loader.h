// Model loading: a glTF binary (.glb) or text file (.gltf, whose buffers may only be files of
// its own folder) becomes an object tree. Each node becomes an object with the node's name and
// TRS; a node with a mesh gets a MeshRenderer (one material slot per primitive, a triangle list
// or strip; materials from baseColorFactor, roughness, metallic and doubleSided), or a
// SkinnedMeshRenderer when its mesh has morph targets (target 0 is blend shape 0, the node's or
// mesh's `weights` give its weight, 0..1 in the file, 0..100 on the renderer). Vertex arrays may
// be float or quantized 8- and 16-bit integers (KHR_mesh_quantization). Node extras are kept on
// the object as a NodeExtras component; extras "collider": {"center": [x,y,z], "radius": r} add
// a SphereCollider (a missing field comes from the mesh bounds); a node without one takes its
// mesh's extras "collider", so that the bubbles of a toy share one. Meshes and materials used by
// several nodes are shared; a primitive without a material gets the shared stand-in named
// "Default". A file that is missing or malformed yields no object and one reason, which is
// logged ("model: PATH: why") or handed to the caller. model_writer.h writes trees back.
//
//   engine::Object* model = engine::load_model(world, "/assets/Prefabs/4/12.glb", nullptr);
//   if (!model) return;   // already logged
//   std::string why;
//   if (!engine::load_model(world, file, nullptr, why)) std::puts(why.c_str());   // "FILE: why", not logged
//   auto* extras = model->get_component<engine::NodeExtras>();
//   auto colors = nlohmann::json::parse(extras->json)["colors"];
#pragma once

#include <filesystem>
#include <string>

#include "platform/core/component.h"

namespace engine {

class Object;
class World;

// The extras of a glTF node, as JSON text (an object, or "null" when the node had none).
class NodeExtras : public Cloneable<NodeExtras> {
 public:
  std::string json = "null";
};

// The model's tree under `parent` (nullptr: a new root). When the file's scene has several root
// nodes they are gathered under one object named after the file. nullptr on failure, with the
// reason logged.
Object* load_model(World& world, const std::filesystem::path& glb, Object* parent);
// The same, with the reason ("PATH: why") in `error` instead of the log; `error` is emptied on
// success.
Object* load_model(World& world, const std::filesystem::path& glb, Object* parent, std::string& error);

}  // namespace engine
