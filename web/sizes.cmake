# Writes SITE/sizes.json: the size in bytes of each file the loading screen fetches, as they are
# on disk (the bar counts the bytes as the page receives them, after any transfer compression).
set(files poptoy.wasm poptoy.js menu.data menu.js rest.data rest.js title.png)
set(json "{")
set(sep "")
foreach(name IN LISTS files)
  file(SIZE ${SITE}/${name} size)
  string(APPEND json "${sep}\"${name}\": ${size}")
  set(sep ", ")
endforeach()
string(APPEND json "}\n")
file(WRITE ${SITE}/sizes.json.new "${json}")
file(COPY_FILE ${SITE}/sizes.json.new ${SITE}/sizes.json ONLY_IF_DIFFERENT)
file(REMOVE ${SITE}/sizes.json.new)
