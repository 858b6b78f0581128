#!/usr/bin/env python3
"""Writes a synthetic design file of about a given size, streaming it to disk:

    python3 bench/make_design.py MEGABYTES OUT [normal|databases|dense|stress|tiny]
    python3 bench/make_design.py --art-map OUT    (an art map with a row for every art name used)

Strict JSON that every peer parses. The normal shape is a large real export: every top-level
section, tens of thousands of monsters, spells and items (some sharing names), then levels of 100 x
100 cells with walls, zones, entry points, step events and events of every type, as many levels as
the size asks for. The databases shape has the normal shape's records and levels, but its text
databases are as large as its levels: a fifth of the file each for the monsters, the spells and the
items, then the levels; every monster, item and spell that a record or an event names is there, and
the events and global data have every member, so that its conversion reports nothing. The stress
shape has the same sections but puts the weight where a reader or converter could turn quadratic:
400000 items with heavily shared names, a "sounds" array of 1000000 elements, levels of 10000 events
each, one event whose "details" hold 100000 members, and one text of 64 MiB full of quotes and
backslashes (from 300 MB on; a smaller stress design has a share of each piece). The dense shape is
mostly levels: small sections, then levels whose 100 x 100 cells all hold every member (an event, a
wall and a blockage on every side, a backdrop, one of eight zones), written without spaces, with
1000 events each, so more levels to the megabyte. The tiny shape is 4000 levels of 2 x 2 cells and
two events each, whatever the size asked for: the cost of a level itself.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from event_details import EVENTS as DETAILED  # noqa: E402

art_map = sys.argv[1] == "--art-map"
megabytes = 0 if art_map else int(sys.argv[1])
shape = sys.argv[3] if len(sys.argv) > 3 else "normal"
if shape not in ("normal", "databases", "dense", "stress", "tiny"):
    sys.exit("shape must be normal, databases, dense, stress or tiny")
target = megabytes << 20
out = None if art_map else open(sys.argv[2], "w", buffering=1 << 22)
written = 0


def put(text):
    global written
    out.write(text)
    written += len(text)


def dumps(value):
    return json.dumps(value, separators=(", ", ": "))


def section(name, count, make, last=False, until=0):
    """An array section of `count` elements, or (with `until`) of as many as take that many bytes."""
    put('  "%s": [\n' % name)
    end = written + until
    i = 0
    while i < count or written < end:
        put(("    " if i == 0 else ",\n    ") + make(i))
        i += 1
    put("\n  ]" + ("\n" if last else ",\n"))


# Complete records as a design tool exports them, so that a conversion reports no missing member.
MONSTER = {'class': 'Humanoid', 'name': 'Orc Captain', 'id': '1', 'icon_index': '4', 'attack_1_damage_bonus': '1', 'attack_1_damage_dice_sides': '8', 'attack_1_nbr_attacks_per_2_rounds': '2', 'attack_1_num_damage_dice': '1', 'attack_1_unarmed_damage_bonus': '0', 'attack_1_unarmed_damage_dice_sides': '2', 'attack_1_unarmed_nbr_attacks_per_2_rounds': '2', 'attack_1_unarmed_num_damage_dice': '1', 'attack_2_damage_bonus': '0', 'attack_2_damage_dice_sides': '4', 'attack_2_nbr_attacks_per_2_rounds': '1', 'attack_2_num_damage_dice': '2', 'attack_2_unarmed_damage_bonus': '0', 'attack_2_unarmed_damage_dice_sides': '2', 'attack_2_unarmed_nbr_attacks_per_2_rounds': '1', 'attack_2_unarmed_num_damage_dice': '1', 'ability_intelligence_base': '9', 'armor_class_base': '6', 'movement_base': '9', 'thaco_base': '19', 'magic_resist_base_percent': '0', 'size_icon': 'Medium', 'morale_base': '60', 'experience_current': '35', 'equip_item_00': 'Long Sword', 'equip_item_00_count': '1', 'equip_item_01': 'Arrows', 'equip_item_01_count': '20', 'undead_type': 'none'}
SPELL = {'id': '1', 'name': 'Magic Missile', 'save_result': 'none', 'spell_level': '1', 'target_area_square_size': '0', 'target_min_count': '1', 'unsure_byte': '0', 'spell_book': 'magic user', 'target_friendly': '0', 'cast_in_camp': '0', 'cast_in_combat': '1', 'save_vs': 'Spell', 'special_ability': '', 'target_type': 'Select Targets', 'cast_time_in_segments': '1', 'duration_base_rounds': '0', 'duration_rounds_added_per_level': '0', 'target_max_count': '1', 'cast_priority': '5', 'combat_only': '1', 'non_combat_targeting': 'None', 'range_base_squares': '6', 'range_squares_added_per_level': '1'}
ITEM = {'name': 'Sword', 'identified_name': 'Long Sword', 'id': '12', 'price_platinum': '15', 'hands_needed': '1', 'cursed': '0', 'num_charges': '0', 'protection_base': '0', 'protection_bonus': '0', 'range': '1', 'rate': '1', 'special_ability': '', 'vs_large_numSides': '12', 'vs_large_numDice': '1', 'vs_large_bonus': '0', 'vs_small_numSides': '8', 'vs_small_numDice': '1', 'vs_small_bonus': '0', 'encumbrance_coins': '60', 'ready_slot': 'weapon_hand', 'weapon_type': 'hand_thrown', 'useable_cleric': '0', 'useable_fighter': '1', 'useable_knight': '1', 'useable_magic_user': '0', 'useable_paladin_ranger': '1', 'useable_thief': '0', 'bundle_quantity': '0'}


def monster(i):
    return dumps(dict(MONSTER, name="Orc %d" % (i % 5000), id=str(i)))


def spell(i):
    return dumps(dict(SPELL, name="Spell %d" % i, id=str(i), spell_level=str(1 + i % 9)))


def item(shared_names):
    def make(i):
        return dumps(dict(ITEM, name="Sword %d" % (i % shared_names), identified_name="Sword %d" % i, id=str(i)))
    return make


def cell(x, y, event_id):
    c = {"x": x, "y": y, "zone": 1 + (x + y) % 3, "backdrop": "none",
         "wall_north": "walls - slot 1" if y == 0 else "none", "wall_north_blockage": "Blocked" if y == 0 else "Open",
         "wall_east": "walls - slot 2" if x == 99 else "none", "wall_east_blockage": "Blocked" if x == 99 else "Open",
         "wall_south": "none", "wall_south_blockage": "Secret" if (x * y) % 17 == 0 else "Open",
         "wall_west": "none", "wall_west_blockage": "Open"}
    if event_id:
        c["event_id"] = event_id
    return dumps(c)


def level(number, events_per_level, extra_events=()):
    put('    {\n      "id": %d,\n      "config": %s,\n      "strings": [{"id": 1, "string": "Hello"}],\n'
        '      "map_grid": [\n' % (number, dumps({
            "name": "Level %d" % number, "map_width": 100, "map_height": 100, "is_overland": number % 2,
            "art_slots": {"treasure": "chest", "camp": "camp", "Wall_1": "walls", "Wall_2": "none", "Wall_3": "none",
                          "backdrop_1": "back.png", "backdrop_2": "none", "backdrop_3": "none", "backdrop_4": "none"},
            "entry_points": [{"id": e, "facing": "north", "x": e, "y": e} for e in range(4)],
            "rest_events": [{"id": 1, "event_id": 1, "encounter_percent_chance": 10, "munute_interval": 60,
                             "resting_allowed": 1}],
            "zones": [{"id": z, "name": "Zone %d" % z, "message": "Zone %d" % z} for z in range(1, 4)],
            "step_events": [{"id": 1, "event_id": 1, "num_steps": 20, "enabled_zone_1": 1}]})))
    cells = []
    for x in range(100):
        for y in range(100):
            position = x * 100 + y
            cells.append("        " + cell(x, y, position + 1 if position < events_per_level else 0))
    put(",\n".join(cells))
    put('\n      ],\n      "events": [\n')
    for e in range(events_per_level):
        kind, details = event_list[e % len(event_list)]
        event = {"id": e + 1, "type": kind, "trigger": "always", "chained_event_follow": "always",
                 "do_only_once": "false", "text": "Event %d" % (e + 1), "details": details}
        put(("        " if e == 0 else ",\n        ") + dumps(event))
    for text in extra_events:
        put(",\n        " + text)
    put("\n      ]\n    }")


BLOCKAGES = ["Open", "Blocked", "Secret", "Locked", "Locked Secret", "Wizard Locked", "Wizard Locked Secret",
             "Locked Key 1", "Locked Key 2", "Locked Key 3", "Locked Key 4", "Locked Key 5", "Locked Key 6",
             "Locked Key 7", "Locked Key 8", "Blocked Secret"]
WALLS = ["walls - slot %d" % j for j in range(1, 6)] + ["doors - slot %d" % j for j in range(1, 6)] + ["none"]


def pictures(value):
    """The picture names among an event's details."""
    if isinstance(value, dict):
        for key, member in value.items():
            if key == "picture" and isinstance(member, str):
                yield member
            else:
                yield from pictures(member)
    elif isinstance(value, list):
        for member in value:
            yield from pictures(member)


# Every art name a design of these shapes uses: its wall slots, backdrop, camp and treasure art, pictures.
ART_NAMES = [w for w in WALLS if w != "none"] + ["back.png", "camp", "chest"] + sorted(
    set(pictures([details for _, details in DETAILED])) - {"camp", "chest"})
if art_map:
    # A wall set's row names its wall and door graphics; any other row its graphic file.
    with open(sys.argv[2], "w") as rows:
        for name in ART_NAMES:
            if " - slot " in name:
                files = '"w.png" "d.png"'
            else:
                files = '"%s"' % (name if name.endswith(".png") else name + ".png")
            rows.write('"%s" %s\n' % (name, files))
    sys.exit(0)
DENSE_SIDE = '"wall_%s":"%s","wall_%s_blockage":"%s"'


def dense_cell(x, y, events):
    n = x * 100 + y
    sides = ",".join(DENSE_SIDE % (side, WALLS[(n + k) % len(WALLS)], side, BLOCKAGES[(n * 7 + k * 3) % 16])
                     for k, side in enumerate(("north", "east", "south", "west")))
    return '{"x":%d,"y":%d,"zone":%d,"event_id":%d,"backdrop":"%s",%s}' % (
        x, y, 1 + n % 8, 1 + n % events, "back.png" if n % 3 else "none", sides)


def compact_level(number, width, events, cell):
    config = {"name": "Level %d" % number, "map_width": width, "map_height": width, "is_overland": number % 2,
              "art_slots": {"treasure": "chest", "camp": "camp", "Wall_1": "walls", "Wall_2": "doors",
                            "Wall_3": "none", "backdrop_1": "back.png", "backdrop_2": "back.png",
                            "backdrop_3": "none", "backdrop_4": "none"},
              "entry_points": [{"id": e, "facing": "north", "x": e % width, "y": e % width}
                               for e in range(4)],
              "rest_events": [{"id": 1, "event_id": 1, "encounter_percent_chance": 10, "munute_interval": 60,
                               "resting_allowed": 1}],
              "zones": [{"id": z, "name": "Zone %d" % z, "message": "Zone %d" % z} for z in range(1, 9)],
              "step_events": [{"id": 1, "event_id": 1, "num_steps": 20, "enabled_zone_1": 1}]}
    put('{"id":%d,"config":%s,"strings":[{"id":1,"string":"Hello"}],"map_grid":[\n' %
        (number, json.dumps(config, separators=(",", ":"))))
    put(",\n".join(cell(x, y, events) for x in range(width) for y in range(width)))
    put('\n],"events":[\n')
    for e in range(events):
        kind, details = event_list[e % len(event_list)]
        event = {"id": e + 1, "type": kind, "trigger": "always", "chained_event_follow": "always",
                 "do_only_once": "false", "text": "Event %d" % (e + 1), "details": details}
        put(("" if e == 0 else ",\n") + json.dumps(event, separators=(",", ":")))
    put("\n]}")


def stress_level(number):
    extra = ()
    if number == 1:
        wide = ", ".join('"m%d": "%d"' % (i, i) for i in range(int(100000 * scale)))
        quoted = '\\"\\\\' * int((16 << 20) * scale)  # 64 MiB of escaped quotes and backslashes
        extra = ('{"id": 900001, "type": "Text Statement", "trigger": "always", "details": {%s}}' % wide,
                 '{"id": 900002, "type": "Text Statement", "trigger": "always", "details": '
                 '{"message_1_text": "%s", "picture_distance": "close"}}' % quoted)
    level(number, 10000, extra)


def with_quantities(details):
    """The details with a quantity beside every item slot, empty ones too, as a complete export has."""
    return dict(details, **{"item_%d_quantity" % n: "0" for n in range(1, 9)
                            if "item_%d" % n in details and "item_%d_quantity" % n not in details})


event_list = DETAILED
GLOBAL = {"design_name": "Synthetic", "start_level": 1, "start_entrypoint": 0, "start_experience": 0,
          "start_platinum": 100, "start_gem": 2, "start_jewelry": 1, "special_item_001": "Locket",
          "special_key_001": "Key", "start_equipment_level": "poor"}
put("{\n")
section("art", 50, lambda i: dumps({"name": "art %d" % i}))
if shape == "normal":
    # The sections hold about a fifth of the design at any size, as a real export's do.
    scale = min(1.0, megabytes / 100.0)
    section("sounds", 50, lambda i: dumps({"name": "sound %d" % i}))
    section("monsters", max(100, int(20000 * scale)), monster)
    section("spells", max(50, int(5000 * scale)), spell)
    section("items", max(100, int(20000 * scale)), item(700))
    next_level = lambda number: level(number, 250)  # noqa: E731
elif shape == "databases":
    # A fifth of the design each for the monsters, the spells and the items; the levels the rest.
    # The first records bear the names the monsters' equipment and the events look up, so that
    # every such name is found, as in an export whose databases are complete.
    def named(make, names, key="name"):
        return lambda i: dumps(dict(json.loads(make(i)), **{key: names[i]})) if i < len(names) else make(i)

    event_list = [(kind, with_quantities(details)) for kind, details in DETAILED]
    GLOBAL.update({"special_item_%03d" % n: "Locket %d" % n for n in range(2, 13)})
    GLOBAL.update({"special_key_%03d" % n: "Key %d" % n for n in range(2, 9)})
    section("sounds", 50, lambda i: dumps({"name": "sound %d" % i}))
    section("monsters", 1, named(monster, ["Skeleton", "Orc Captain"]), until=target // 5)
    section("spells", 1, named(spell, ["Cure Light Wounds", "Magic Missile"]), until=target // 5)
    section("items", 1, named(item(700), ["Sword", "Arrows", "Long Sword"], "identified_name"),
            until=target // 5)
    next_level = lambda number: level(number, 250)  # noqa: E731
elif shape == "stress":
    # The pieces at their full counts from 300 MB on; a smaller stress design has a share of each.
    scale = min(1.0, megabytes / 300.0)
    put('  "sounds": [' + ",".join(["{}"] * int(1000000 * scale)) + "],\n")
    section("monsters", 2000, monster)
    section("spells", 500, spell)
    section("items", int(400000 * scale), item(40))
    next_level = stress_level
else:
    # A tenth of the normal shape's sections (the tiny shape: the least of them).
    scale = min(1.0, megabytes / 100.0) if shape == "dense" else 0.0
    section("sounds", 50, lambda i: dumps({"name": "sound %d" % i}))
    section("monsters", max(100, int(2000 * scale)), monster)
    section("spells", max(50, int(500 * scale)), spell)
    section("items", max(100, int(2000 * scale)), item(700))
    if shape == "dense":
        next_level = lambda number: compact_level(number, 100, 1000, dense_cell)  # noqa: E731
    else:
        target = 0  # the number of levels decides
        next_level = lambda number: compact_level(  # noqa: E731
            number, 2, 2, lambda x, y, events: cell(x, y, 1 + (x * 2 + y) % events))
put('  "levels": [\n')
number = 0
while written < target or number == 0 or (shape == "tiny" and number < 4000):
    number += 1
    if number > 1:
        put(",\n")
    next_level(number)
put('\n  ],\n  "global": %s\n}\n' % dumps(GLOBAL))
out.close()
print("%s shape: %d levels, %.1f MB" % (shape, number, written / 1048576.0))
