-- Loads a preset from Ardour's list (TALMO_PRESET, its label), then sets parameters through Ardour's controls
-- of the plug-in (TALMO_VALUES, "ID=V" pairs separated by spaces), lets the engine deliver them, prints what
-- the controls read back ("value ID V") and saves the session, whose plug-in state then holds the plug-in's side.
local dir, uri = os.getenv("TALMO_SESSION"), os.getenv("TALMO_URI")
AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:set_sample_rate(48000)
assert(AudioEngine:start(false) == 0, "the dummy backend does not start")
local s = assert(load_session(dir, "kick"), "the session does not open")
local insert
for t in s:get_tracks():iter() do insert = t:nth_plugin(0) end
local automatable = insert:to_automatable()

local controls = {}
for param in automatable:all_automatable_params():iter() do
  local control = automatable:automation_control(param, false)
  local id = control:name():match("^property%-" .. uri:gsub("%p", "%%%0") .. ":(.+)$")
  if id then controls[id] = control end
end

local plugin = insert:to_insert():plugin(0)
local preset = assert(plugin:preset_by_label(os.getenv("TALMO_PRESET")), "no such preset")
assert(plugin:load_preset(preset), "the preset does not load")
ARDOUR.LuaAPI.usleep(100000)

local wanted = {}
for id, v in os.getenv("TALMO_VALUES"):gmatch("(%S+)=(%S+)") do
  local control = assert(controls[id], "no control for " .. id)
  control:set_automation_state(ARDOUR.AutoState.Off)
  control:set_value(tonumber(v), PBD.GroupControlDisposition.NoGroup)
  wanted[#wanted + 1] = id
end
ARDOUR.LuaAPI.usleep(300000) -- several process cycles: the values reach the plug-in
for _, id in ipairs(wanted) do
  print(string.format("value %s %.9g", id, controls[id]:get_value()))
end
s:save_state("", false, false, false, false, false)
close_session()
