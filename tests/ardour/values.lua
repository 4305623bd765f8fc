-- Loads a preset from Ardour's list (TALMO_PRESET, its label) and prints what Ardour's controls of the
-- plug-in read then ("program ID V"; with TALMO_PROGRAM_VALUES, "ID=V" pairs, those are awaited for up to
-- 2 s), sets parameters through the controls (TALMO_VALUES, "ID=V" pairs separated by spaces), lets the
-- engine deliver them, prints what the controls read back ("value ID V") and saves the session, whose
-- plug-in state then holds the plug-in's side.
local dir = os.getenv("TALMO_SESSION")
local controlsOf = dofile(os.getenv("TALMO_SCRIPTS") .. "/controls.lua")
AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:set_sample_rate(48000)
assert(AudioEngine:start(false) == 0, "the dummy backend does not start")
local s = assert(load_session(dir, "kick"), "the session does not open")
local insert
for t in s:get_tracks():iter() do insert = t:nth_plugin(0) end
local controls = controlsOf(insert:to_automatable())

local plugin = insert:to_insert():plugin(0)
local preset = assert(plugin:preset_by_label(os.getenv("TALMO_PRESET")), "no such preset")
assert(plugin:load_preset(preset), "the preset does not load")
local awaited = {}
for id, v in (os.getenv("TALMO_PROGRAM_VALUES") or ""):gmatch("(%S+)=(%S+)") do awaited[id] = tonumber(v) end
local function arrived()
  for id, v in pairs(awaited) do
    if not controls[id] or math.abs(controls[id]:get_value() - v) > 1e-6 then return false end
  end
  return true
end
local waited, arrivedAt = 0, nil -- in ms
repeat
  ARDOUR.LuaAPI.usleep(10000)
  waited = waited + 10
  if not arrivedAt and arrived() then arrivedAt = waited end
until (arrivedAt and waited >= 100) or waited >= 2000
print("program values after " .. (arrivedAt and arrivedAt .. " ms" or "more than 2 s"))
for id, control in pairs(controls) do
  print(string.format("program %s %.9g", id, control:get_value()))
end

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
