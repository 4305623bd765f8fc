-- Ardour's Lua cannot make a MIDI region without its editor: this writes the notes as a MIDI file into
-- the session's interchange folder and the source, the region on the track's playlist and the session
-- range into the session file. Four notes (36) at 1, 3, 5 and 7 s (120 bpm); the session ends at 9 s.
local dir = os.getenv("TALMO_SESSION")
local name, ppq, rate = "kick", 1920, 48000
local beats = { 2, 6, 10, 14 }

local function be32(n) return string.char((n >> 24) & 255, (n >> 16) & 255, (n >> 8) & 255, n & 255) end
local function be16(n) return string.char((n >> 8) & 255, n & 255) end
local function vlq(n)
  local bytes = { n & 127 }
  n = n >> 7
  while n > 0 do
    table.insert(bytes, 1, (n & 127) | 128)
    n = n >> 7
  end
  return string.char(table.unpack(bytes))
end

local events, now = {}, 0
local function event(tick, bytes)
  events[#events + 1] = vlq(tick - now) .. bytes
  now = tick
end
for _, beat in ipairs(beats) do
  event(beat * ppq, string.char(0x90, 36, 100))
  event(beat * ppq + ppq // 4, string.char(0x80, 36, 0))
end
event(16 * ppq, string.char(0xFF, 0x2F, 0x00))
local track = table.concat(events)
local smf = "MThd" .. be32(6) .. be16(0) .. be16(1) .. be16(ppq) .. "MTrk" .. be32(#track) .. track

-- The session keeps its files in the one folder under "interchange".
local listing = assert(io.popen("ls '" .. dir .. "/interchange'"))
local folder = listing:read("l")
listing:close()
local midi = assert(io.open(dir .. "/interchange/" .. folder .. "/midifiles/notes.mid", "wb"))
midi:write(smf)
midi:close()

local path = dir .. "/" .. name .. ".ardour"
local file = assert(io.open(path, "rb"))
local xml = file:read("a")
file:close()

local function region(id, wholeFile)
  return '<Region name="notes" muted="0" opaque="1" locked="0" automatic="0" whole-file="' .. wholeFile ..
    '" import="0" external="0" hidden="0" start="b0" length="b' .. (16 * ppq) ..
    '@b0" position="b0" sync-position="b0" layering-index="0" type="midi" id="' .. id ..
    '" source-0="90001" master-source-0="90001"/>'
end
local function replace(pattern, replacement)
  local count
  xml, count = xml:gsub(pattern, replacement, 1)
  assert(count == 1, "the session file has no " .. pattern)
end
replace("<Sources/>", '<Sources>\n    <Source name="notes.mid" type="midi" flags="" id="90001" origin=""/>\n  </Sources>')
replace("<Regions/>", "<Regions>\n    " .. region(90002, 1) .. "\n  </Regions>")
replace('(<Playlist id="%d+" name="' .. name .. '" type="midi"[^>]*)/>', "%1>\n      " .. region(90003, 0) .. "\n    </Playlist>")
replace("<Locations/>", '<Locations>\n    <Location id="90004" name="session" start="a0" end="a' .. (9 * rate * 5880) ..
  '" flags="IsSessionRange" locked="0" timestamp="0" cue="0"/>\n  </Locations>')
replace('id%-counter="%d+"', 'id-counter="90100"')

file = assert(io.open(path, "wb"))
file:write(xml)
file:close()
print("region written")
