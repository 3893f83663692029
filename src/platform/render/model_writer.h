// Model saving: an object tree becomes a glTF binary (.glb) that load_model reads back as the
// same tree. Each object becomes a node with its name and local transform; a renderer's mesh
// becomes a mesh with one primitive per submesh (its material slots), blend shape 0 as morph
// target 0 and a skinned renderer's weight as the node's weight; materials keep their color,
// roughness, metallic and double-sidedness. A node's extras are its NodeExtras, with "colors"
// from a ColorList-like list the caller gives and "collider" from a SphereCollider. Meshes and
// materials shared by several renderers are written once.
//
//   std::string error;
//   if (!engine::save_model(*model, "out.glb", {.colors = &list.colors}, error)) report(error);
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Object;

struct SaveOptions {
  // The root's default colors, written as its extras "colors" (nullptr: the extras as they are).
  const std::vector<glm::vec4>* colors = nullptr;
  // Written into the file's asset description: the tool that wrote it names itself.
  std::string generator;
};

bool save_model(const Object& root, std::vector<unsigned char>& bytes, const SaveOptions& options, std::string& error);
// Writes beside the target and renames it into place, so a failed save leaves no file and an
// older file at that path stays whole until the new one is complete.
bool save_model(const Object& root, const std::filesystem::path& glb, const SaveOptions& options, std::string& error);

}  // namespace engine
